#include "platform/backend/web/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>

#include "platform/base/Log.h"

namespace platform {

// One request and its fetch; releasing the request aborts a fetch still running.
struct FetchHttpClient::Transfer : HttpRequest {
    ~Transfer() override {
        if (fetch) emscripten_fetch_close(fetch);
    }
    // The fetch has ended or is stopped: close it (no further callback reaches this request).
    void Close(emscripten_fetch_t* f) {
        // Cleared first so the destructor cannot close the same fetch again.
        fetch = nullptr;
        emscripten_fetch_close(f);
    }

    emscripten_fetch_t* fetch = nullptr;
};

namespace {

// All that a page learns of a request that got no response: the browser does not say which.
constexpr const char* kNoAnswer =
    "no answer (the browser does not tell a page why: offline, the connection refused, or the server does "
    "not allow this page's origin (CORS); an https page also may not ask an http server)";

FetchHttpClient* g_client = nullptr;  // the callbacks find their transfer through it by id

int IdOf(emscripten_fetch_t* f) { return static_cast<int>(reinterpret_cast<std::intptr_t>(f->userData)); }

void Finish(FetchHttpClient::Transfer& t, emscripten_fetch_t* f, bool ok) {
    t.status = f->status;
    if (!t.Fits(f->numBytes)) {
        t.FailOverCap();
    } else if (f->status == 0) {
        // The browser tells a page no more than "no answer": its status text is empty then.
        t.Fail(kNoAnswer);
        Log::Error("HTTP: " + t.error);
    } else if (ok || f->status >= 400) {
        // An error status keeps its (complete) body, as natively.
        if (f->data) t.body.assign(f->data, f->data + f->numBytes);
        t.Finish(f->status);
    } else {
        t.Fail("the transfer failed (HTTP status " + std::to_string(f->status) + ")");
    }
    t.Close(f);
}

void OnDone(emscripten_fetch_t* f, bool ok) {
    FetchHttpClient::Transfer* t = g_client ? g_client->Running(IdOf(f)) : nullptr;
    if (t) Finish(*t, f, ok);
    else emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) { OnDone(f, true); }
void OnError(emscripten_fetch_t* f) { OnDone(f, false); }

// A declared length over the cap stops the download at once.
void OnProgress(emscripten_fetch_t* f) {
    FetchHttpClient::Transfer* t = g_client ? g_client->Running(IdOf(f)) : nullptr;
    // Finish checks the cap again on the bytes received, as a server need not declare a length.
    if (!t || t->Fits(f->totalBytes)) return;
    t->status = f->status;
    t->FailOverCap();
    t->Close(f);  // aborts the transfer
}

bool WebScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.size() > std::strlen(p) && strncasecmp(url.c_str(), p, std::strlen(p)) == 0; };
    return starts("http://") || starts("https://");
}

}  // namespace

FetchHttpClient::FetchHttpClient() { g_client = this; }

FetchHttpClient::~FetchHttpClient() {
    ReleaseAll();
    if (g_client == this) g_client = nullptr;
}

FetchHttpClient::Transfer* FetchHttpClient::Running(int id) {
    HttpRequest* r = Find(id);
    // A request already done counts as absent, so a late callback does not change its result.
    return r && !r->done ? static_cast<Transfer*>(r) : nullptr;
}

int FetchHttpClient::Get(const std::string& url, const HttpLimits& limits) {
    if (!WebScheme(url)) return AddFailed(url, limits, "only http and https URLs are fetched");
    auto transfer = std::make_unique<Transfer>();
    Transfer& tr = *transfer;
    const int id = Add(std::move(transfer), url, limits);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Straight to the network: without REPLACE emscripten first looks in an IndexedDB cache that
    // nothing here fills, and a failed request then carried that miss's "Not Found".
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = limits.totalTimeoutMs > 0 ? static_cast<unsigned long>(limits.totalTimeoutMs) : 0;
    attr.userData = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    tr.fetch = emscripten_fetch(&attr, url.c_str());
    if (!tr.fetch) tr.Fail("the browser could not start the request");
    return id;
}

std::unique_ptr<HttpClient> CreatePlatformHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace platform
