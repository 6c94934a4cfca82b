#include "platform/backend/web/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

struct FetchHttpClient::Transfer {
    std::string url;
    HttpLimits limits;
    emscripten_fetch_t* fetch = nullptr;
    bool done = false;
    int status = 0;
    std::string error;
    std::vector<std::uint8_t> body;
};

namespace {

FetchHttpClient* g_client = nullptr;  // the callbacks find their transfer through it by id

const std::vector<std::uint8_t>& EmptyBody() {
    static const std::vector<std::uint8_t> empty;
    return empty;
}

int IdOf(emscripten_fetch_t* f) { return static_cast<int>(reinterpret_cast<std::intptr_t>(f->userData)); }

void Finish(FetchHttpClient::Transfer& t, emscripten_fetch_t* f, bool ok) {
    t.status = f->status;
    const std::string prefix = "GET " + t.url + " failed: ";
    const bool fits = f->numBytes <= t.limits.maxBodyBytes;
    bool keepBody = false;
    if (!fits) {
        t.error = prefix + "body larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes";
    } else if (f->status == 0) {
        const std::string why = f->statusText[0] ? std::string(" (") + f->statusText + ")" : "";
        t.error = prefix + "the browser refused the request or could not reach the server" + why +
                  ": offline, the server does not allow this page (CORS), or an http server asked from an https page";
        Log::Error("HTTP: " + t.error);
    } else if (f->status >= 400) {
        t.error = prefix + "HTTP status " + std::to_string(f->status);
        keepBody = true;  // an error status keeps its (complete) body, as natively
    } else if (!ok) {
        t.error = prefix + "the transfer failed (HTTP status " + std::to_string(f->status) + ")";
    } else {
        keepBody = true;
    }
    if (keepBody && f->data) t.body.assign(f->data, f->data + f->numBytes);
    t.done = true;
    t.fetch = nullptr;
    emscripten_fetch_close(f);
}

void OnDone(emscripten_fetch_t* f, bool ok) {
    FetchHttpClient::Transfer* t = g_client ? g_client->Find(IdOf(f)) : nullptr;
    if (t) Finish(*t, f, ok);
    else emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) { OnDone(f, true); }
void OnError(emscripten_fetch_t* f) { OnDone(f, false); }

// A declared length over the cap stops the download at once.
void OnProgress(emscripten_fetch_t* f) {
    FetchHttpClient::Transfer* t = g_client ? g_client->Find(IdOf(f)) : nullptr;
    if (!t || f->totalBytes <= t->limits.maxBodyBytes) return;
    t->error = "GET " + t->url + " failed: body larger than " + std::to_string(t->limits.maxBodyBytes) + " bytes";
    t->status = f->status;
    t->done = true;
    t->fetch = nullptr;
    emscripten_fetch_close(f);  // aborts the transfer; no further callback reaches this request
}

bool WebScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.size() > std::strlen(p) && strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
    return starts("http://") || starts("https://");
}

}  // namespace

FetchHttpClient::FetchHttpClient() { g_client = this; }

FetchHttpClient::~FetchHttpClient() {
    for (auto& [id, t] : transfers_)
        if (t->fetch) emscripten_fetch_close(t->fetch);
    if (g_client == this) g_client = nullptr;
}

FetchHttpClient::Transfer* FetchHttpClient::Find(int id) {
    auto it = transfers_.find(id);
    return it == transfers_.end() || it->second->done ? nullptr : it->second.get();
}

int FetchHttpClient::Get(const std::string& url, const HttpLimits& limits) {
    const int id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->limits = limits;
    Transfer& tr = *t;
    transfers_[id] = std::move(t);
    if (!WebScheme(url)) {
        tr.done = true;
        tr.error = "GET " + url + " failed: only http and https URLs are fetched";
        return id;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = limits.totalTimeoutMs > 0 ? static_cast<unsigned long>(limits.totalTimeoutMs) : 0;
    attr.userData = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    tr.fetch = emscripten_fetch(&attr, url.c_str());
    if (!tr.fetch) {
        tr.done = true;
        tr.error = "GET " + url + " failed: the browser could not start the request";
    }
    return id;
}

bool FetchHttpClient::IsDone(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() || it->second->done;
}

std::string FetchHttpClient::Error(int id) const {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return "HTTP request " + std::to_string(id) + " does not exist (released or never started)";
    return it->second->error;
}

int FetchHttpClient::Status(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() ? 0 : it->second->status;
}

const std::vector<std::uint8_t>& FetchHttpClient::Body(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() ? EmptyBody() : it->second->body;
}

bool FetchHttpClient::AnyInFlight() const {
    for (const auto& [id, t] : transfers_)
        if (!t->done) return true;
    return false;
}

void FetchHttpClient::Release(int id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
    transfers_.erase(it);
}

std::unique_ptr<HttpClient> CreatePlatformHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace platform
