#pragma once
// The HttpClient of desktop and headless runs: libcurl's multi interface, driven by Poll().
//
//   platform::CurlHttpClient http;            // one per process is plenty
//   platform::Services::http = &http;         // the frame loop calls http.Poll() each frame
//
// Each request: http and https only (for redirects too), at most 5 redirects, the body cap checked
// as bytes arrive, no wall-clock limit unless the caller sets one, no signals. Not thread-safe:
// use it from the main thread.

#include "platform/services/HttpRequestTable.h"

namespace platform {

class CurlHttpClient : public HttpRequestTable {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    int Get(const std::string& url, const HttpLimits& limits) override;
    void Poll() override;

private:
    void* multi_ = nullptr;  // CURLM*, kept out of this header
};

}  // namespace platform
