#pragma once
// The bookkeeping every HttpClient shares: handles, finished state, errors, status, body and the
// body cap. A client derives from the table, adds each request it starts and fills the request in
// as its transfer ends; the table answers the reads, Release and AnyInFlight by one set of rules.
//
//   struct MyRequest : platform::HttpRequest {
//       ~MyRequest() override { /* stops the transfer if it still runs */ }
//   };
//   int MyClient::Get(const std::string& url, const platform::HttpLimits& limits) {
//       if (!Supported(url)) return AddFailed(url, limits, "only http and https URLs are fetched");
//       auto r = std::make_unique<MyRequest>();
//       MyRequest& req = *r;
//       const int id = Add(std::move(r), url, limits);
//       ... start the transfer; when it ends: req.Finish(status), req.Fail(why) or req.FailOverCap()
//       return id;
//   }
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"

namespace platform {

// One request. A client's own kind derives from it to hold its transfer; destroying a request
// stops its transfer.
struct HttpRequest {
    virtual ~HttpRequest() = default;

    std::string url;
    HttpLimits limits;
    bool done = false;
    int status = 0;          // of the final response, 0 when none arrived
    std::string error;       // empty for a success
    std::vector<std::uint8_t> body;

    // Whether a body of this many bytes stays within the cap.
    bool Fits(std::uint64_t bytes) const { return bytes <= limits.maxBodyBytes; }
    // Ends the request with the final response's status: 400 or more is a failure ("HTTP status
    // 404") that keeps its complete body.
    void Finish(int finalStatus);
    // Ends the request as failed: "GET URL failed: WHY".
    void Fail(const std::string& why);
    // Ends the request as failed because its body passed the cap ("body larger than N bytes").
    void FailOverCap();
};

class HttpRequestTable : public HttpClient {
public:
    bool IsDone(int id) const final;
    std::string Error(int id) const final;
    int Status(int id) const final;
    const std::vector<std::uint8_t>& Body(int id) const final;
    void Release(int id) final;
    bool AnyInFlight() const final;

    // Requests not yet released, finished or not.
    std::size_t RequestCount() const { return requests_.size(); }

protected:
    // Takes a new request for url and limits into the table; returns its handle (1, 2, ... in
    // order, never reused).
    int Add(std::unique_ptr<HttpRequest> request, const std::string& url, const HttpLimits& limits);
    // A request that fails before it starts, with its reason: it reads as finished at once.
    int AddFailed(const std::string& url, const HttpLimits& limits, const std::string& why);
    // The request behind a handle; null when unknown or released.
    HttpRequest* Find(int id);
    // Releases every request, stopping their transfers: a client's destructor calls it before it
    // tears down what the transfers use.
    void ReleaseAll() { requests_.clear(); }

private:
    int nextId_ = 1;
    std::map<int, std::unique_ptr<HttpRequest>> requests_;
};

}  // namespace platform
