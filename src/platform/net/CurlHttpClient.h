#pragma once
// The HttpClient of desktop and headless runs: libcurl's multi interface, driven by Poll().
//
//   platform::CurlHttpClient http;            // one per process is plenty
//   platform::Services::http = &http;         // the frame loop calls http.Poll() each frame
//
// Each request: http and https only (for redirects too), at most 5 redirects, the body cap checked
// as bytes arrive, a connect timeout, no signals. Not thread-safe: use it from the main thread.

#include <map>
#include <memory>

#include "platform/services/HttpClient.h"

namespace platform {

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    int Get(const std::string& url, const HttpLimits& limits) override;
    void Poll() override;
    bool IsDone(int id) const override;
    std::string Error(int id) const override;
    int Status(int id) const override;
    const std::vector<std::uint8_t>& Body(int id) const override;
    void Release(int id) override;
    bool AnyInFlight() const override;

    // Number of requests not yet released (finished or not).
    std::size_t RequestCount() const { return transfers_.size(); }

    struct Transfer;  // one request; defined in the .cpp

private:
    void Finish(Transfer& t, int curlCode);

    void* multi_ = nullptr;  // CURLM*, kept out of this header
    int nextId_ = 1;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
