#pragma once
// The HttpClient of the browser page: emscripten_fetch (the browser's own HTTP). The same caps as
// the native client: a declared length over maxBodyBytes stops the transfer, a longer body fails
// the request, http and https only, totalTimeoutMs bounds the transfer. What the browser does
// itself cannot be bounded here: it follows redirects on its own, an https page may not fetch an
// http server (mixed content) and the server must allow the page's origin (CORS); a request the
// browser refuses ends with status 0, reported (and logged) as refused.
#include <map>
#include <memory>

#include "platform/services/HttpClient.h"

namespace platform {

class FetchHttpClient : public HttpClient {
public:
    FetchHttpClient();
    ~FetchHttpClient() override;
    int Get(const std::string& url, const HttpLimits& limits) override;
    void Poll() override {}  // the browser moves transfers along and calls back between frames
    bool IsDone(int id) const override;
    std::string Error(int id) const override;
    int Status(int id) const override;
    const std::vector<std::uint8_t>& Body(int id) const override;
    void Release(int id) override;
    bool AnyInFlight() const override;

    struct Transfer;
    // Called from the fetch callbacks.
    Transfer* Find(int id);

private:
    int nextId_ = 1;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
