#pragma once
// The HttpClient of the browser page: emscripten_fetch (the browser's own HTTP). The same caps as
// the native client: a declared length over maxBodyBytes stops the transfer, a longer body fails
// the request, http and https only, totalTimeoutMs bounds the transfer. What the browser does
// itself cannot be bounded here: it follows redirects on its own, an https page may not fetch an
// http server (mixed content) and the server must allow the page's origin (CORS). A request that
// got no response (offline, refused or blocked, which the browser does not tell apart for a page)
// ends with status 0 and fails (and is logged) as "no answer", naming those causes.
#include "platform/services/HttpRequestTable.h"

namespace platform {

class FetchHttpClient : public HttpRequestTable {
public:
    FetchHttpClient();
    ~FetchHttpClient() override;
    int Get(const std::string& url, const HttpLimits& limits) override;
    void Poll() override {}  // the browser moves transfers along and calls back between frames

    struct Transfer;
    // The request a fetch callback answers; null once it has finished or was released.
    Transfer* Running(int id);
};

}  // namespace platform
