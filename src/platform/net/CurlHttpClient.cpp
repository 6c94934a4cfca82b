#include "platform/net/CurlHttpClient.h"

#include <mutex>

#include <curl/curl.h>

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;

std::once_flag g_curlInit;

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

const std::vector<std::uint8_t>& EmptyBody() {
    static const std::vector<std::uint8_t> empty;
    return empty;
}

}  // namespace

struct CurlHttpClient::Transfer {
    std::string url;
    HttpLimits limits;
    CURL* easy = nullptr;
    bool done = false;
    bool overCap = false;  // the write callback stopped the transfer at the cap
    int status = 0;
    std::string error;
    std::vector<std::uint8_t> body;
    char curlError[CURL_ERROR_SIZE] = {};
};

namespace {

// Appends received bytes; returning less than given makes libcurl fail the transfer, which is
// how a body that passes the cap is stopped even when the server declared no length.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->limits.maxBodyBytes) {
        t->overCap = true;
        return 0;
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, t] : transfers_) {
        if (t->easy) {
            curl_multi_remove_handle(Multi(multi_), t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

int CurlHttpClient::Get(const std::string& url, const HttpLimits& limits) {
    const int id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->limits = limits;
    Transfer& tr = *t;
    transfers_[id] = std::move(t);

    // A URL from outside with a control character in it is refused whole: libcurl would take it
    // only up to a NUL, and fetch another address than the one given.
    for (const char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            tr.done = true;
            tr.error = "GET " + url + " failed: the URL contains a control character";
            return id;
        }
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        tr.done = true;
        tr.error = "GET " + url + " failed: the HTTP library could not start a request";
        return id;
    }
    tr.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &tr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, tr.curlError);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &tr);
    // Documents and images come from outside: only web schemes, here and after any redirect.
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85.0 has the text forms
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A declared length over the cap fails at once; the write callback catches undeclared ones.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);

    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        tr.easy = nullptr;
        tr.done = true;
        tr.error = "GET " + url + " failed: " + curl_multi_strerror(added);
    }
    return id;
}

void CurlHttpClient::Poll() {
    if (!multi_) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);  // non-blocking: does only what is ready now
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) Finish(*t, static_cast<int>(msg->data.result));
    }
}

void CurlHttpClient::Finish(Transfer& t, int curlCode) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.status = static_cast<int>(status);
    const auto code = static_cast<CURLcode>(curlCode);
    const std::string prefix = "GET " + t.url + " failed: ";
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        t.error = prefix + "body larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        t.error = prefix + (t.curlError[0] ? std::string(t.curlError) : std::string(curl_easy_strerror(code)));
    } else if (status >= 400) {
        t.error = prefix + "HTTP status " + std::to_string(status);
    }
    // A cut-off or failed transfer has no usable body; an error status keeps its (complete) body.
    if (code != CURLE_OK || t.overCap) t.body.clear();
    curl_multi_remove_handle(Multi(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.done = true;
}

bool CurlHttpClient::IsDone(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() || it->second->done;
}

std::string CurlHttpClient::Error(int id) const {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return "HTTP request " + std::to_string(id) + " does not exist (released or never started)";
    return it->second->error;
}

int CurlHttpClient::Status(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() ? 0 : it->second->status;
}

const std::vector<std::uint8_t>& CurlHttpClient::Body(int id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() ? EmptyBody() : it->second->body;
}

bool CurlHttpClient::AnyInFlight() const {
    for (const auto& [id, t] : transfers_)
        if (!t->done) return true;
    return false;
}

void CurlHttpClient::Release(int id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (CURL* easy = it->second->easy) {
        curl_multi_remove_handle(Multi(multi_), easy);
        curl_easy_cleanup(easy);
    }
    transfers_.erase(it);
}

}  // namespace platform
