#pragma once
// An HttpClient whose requests finish only when the test says so, for frame-exact tests
// (a response in the very frame a time-out passes, a request that never ends).
//
//   rb::test::FakeHttpClient http;
//   platform::Services::http = &http;
//   ... the code under test calls http.Get(url, limits) ...
//   http.Finish(http.LastId(), 200, R"({"redirectCode":1})");
//   EXPECT_TRUE(http.Request(http.LastId()).released);
//
// Real transfers (caps, redirects, schemes) are tested against TestHttpServer instead.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/HttpRequestTable.h"

namespace rb::test {

class FakeHttpClient : public platform::HttpRequestTable {
public:
    // What the code under test asked for, kept after the request is released.
    struct Call {
        std::string url;
        platform::HttpLimits limits;
        bool released = false;
    };

    ~FakeHttpClient() override { ReleaseAll(); }   // the requests mark their calls released

    int Get(const std::string& url, const platform::HttpLimits& limits) override {
        calls_.push_back({url, limits});
        return Add(std::make_unique<Recorded>(this, calls_.size()), url, limits);
    }
    void Poll() override { ++polls_; }

    // Ends request id with a response (status >= 400 also sets an error, as the real client does).
    // A released request takes no response.
    void Finish(int id, int status, const std::string& body, std::string error = "") {
        platform::HttpRequest* r = Find(id);
        if (!r) return;
        r->body.assign(body.begin(), body.end());
        r->Finish(status);
        if (!error.empty()) r->error = std::move(error);
    }
    // Ends request id as a transport failure (no response).
    void Fail(int id, const std::string& error) { Finish(id, 0, "", error.empty() ? "failed" : error); }

    // The last request started, 0 if none.
    int LastId() const { return static_cast<int>(calls_.size()); }
    // Every request started so far, by handle.
    const Call& Request(int id) const { return calls_.at(static_cast<std::size_t>(id) - 1); }
    std::size_t StartedCount() const { return calls_.size(); }
    int Polls() const { return polls_; }

private:
    struct Recorded : platform::HttpRequest {
        Recorded(FakeHttpClient* owner, std::size_t call) : owner(owner), call(call) {}
        ~Recorded() override { owner->calls_[call - 1].released = true; }
        FakeHttpClient* owner;
        std::size_t call;
    };

    std::vector<Call> calls_;
    int polls_ = 0;
};

}  // namespace rb::test
