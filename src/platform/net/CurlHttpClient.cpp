#include "platform/net/CurlHttpClient.h"

#include <climits>
#include <mutex>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kNoConnectLimitMs = INT_MAX;  // about 25 days

std::once_flag g_curlInit;

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

// One request and its curl handle; releasing the request stops a transfer still running.
struct Transfer : HttpRequest {
    ~Transfer() override { Stop(); }
    void Stop() {
        if (!easy) return;
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    // Ends the transfer with libcurl's result code.
    void Finish(CURLcode code);

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool overCap = false;  // the write callback stopped the transfer at the cap
    char curlError[CURL_ERROR_SIZE] = {};
};

void Transfer::Finish(CURLcode code) {
    long finalStatus = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &finalStatus);
    status = static_cast<int>(finalStatus);
    Stop();
    // A cut-off or failed transfer has no usable body; an error status keeps its (complete) body.
    if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
        body.clear();
        FailOverCap();
    } else if (code != CURLE_OK) {
        body.clear();
        Fail(curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(code)));
    } else {
        HttpRequest::Finish(status);
    }
}

// Appends received bytes; returning less than given makes libcurl fail the transfer, which is
// how a body that passes the cap is stopped even when the server declared no length.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t->Fits(t->body.size() + n)) {
        t->overCap = true;
        return 0;
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The URL as a browser sends it: in the path, query and fragment, a space, a byte outside ASCII
// and the printable characters a browser encodes there (" < > ` { }) are percent-encoded
// (libcurl refuses a space outright). A valid %XX stays as it is; a lone % becomes %25. The
// scheme and host are left alone, so a host name in another script reaches the resolver as written.
std::string EncodeForRequest(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t scheme = url.find("://");
    const std::size_t pathAt = url.find_first_of("/?#", scheme == std::string::npos ? 0 : scheme + 3);
    if (pathAt == std::string::npos) return url;
    std::string out = url.substr(0, pathAt);
    for (std::size_t i = pathAt; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        const bool validEscape = c == '%' && i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2]);
        const bool encode = c <= ' ' || c >= 0x7F || (c == '%' && !validEscape) ||
                            std::string_view("\"<>`{}").find(static_cast<char>(c)) != std::string_view::npos;
        if (!encode) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    ReleaseAll();  // every transfer leaves the multi handle before it goes
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

int CurlHttpClient::Get(const std::string& url, const HttpLimits& limits) {
    // A URL from outside with a control character in it is refused whole: libcurl would take it
    // only up to a NUL, and fetch another address than the one given.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return AddFailed(url, limits, "the URL contains a control character");
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) return AddFailed(url, limits, "the HTTP library could not start a request");

    auto transfer = std::make_unique<Transfer>();
    Transfer& tr = *transfer;
    const int id = Add(std::move(transfer), url, limits);
    tr.multi = Multi(multi_);
    tr.easy = easy;
    // Errors name the URL as given; libcurl gets it encoded.
    const std::string requestUrl = EncodeForRequest(url);
    curl_easy_setopt(easy, CURLOPT_URL, requestUrl.c_str());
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
    // libcurl reads 0 as its own 300 s default; "no limit" is the longest it takes instead.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs > 0 ? limits.connectTimeoutMs : kNoConnectLimitMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);

    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        tr.easy = nullptr;
        tr.Fail(curl_multi_strerror(added));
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
        if (t) t->Finish(msg->data.result);
    }
}

std::unique_ptr<HttpClient> CreatePlatformHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace platform
