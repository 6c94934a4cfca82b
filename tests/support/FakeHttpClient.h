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

#include <map>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"

namespace rb::test {

class FakeHttpClient : public platform::HttpClient {
public:
    struct Call {
        std::string url;
        platform::HttpLimits limits;
        bool done = false;
        bool released = false;
        int status = 0;
        std::string error;
        std::vector<std::uint8_t> body;
    };

    int Get(const std::string& url, const platform::HttpLimits& limits) override {
        const int id = static_cast<int>(calls_.size()) + 1;
        Call call;
        call.url = url;
        call.limits = limits;
        calls_[id] = std::move(call);
        return id;
    }
    void Poll() override { ++polls_; }
    bool IsDone(int id) const override {
        auto it = calls_.find(id);
        return it == calls_.end() || it->second.released || it->second.done;
    }
    std::string Error(int id) const override {
        auto it = calls_.find(id);
        if (it == calls_.end() || it->second.released) return "HTTP request " + std::to_string(id) + " does not exist";
        return it->second.error;
    }
    int Status(int id) const override {
        auto it = calls_.find(id);
        return it == calls_.end() || it->second.released ? 0 : it->second.status;
    }
    const std::vector<std::uint8_t>& Body(int id) const override {
        static const std::vector<std::uint8_t> empty;
        auto it = calls_.find(id);
        return it == calls_.end() || it->second.released ? empty : it->second.body;
    }
    void Release(int id) override {
        auto it = calls_.find(id);
        if (it != calls_.end()) it->second.released = true;
    }
    bool AnyInFlight() const override {
        for (const auto& [id, c] : calls_)
            if (!c.done && !c.released) return true;
        return false;
    }

    // Ends request id with a response (status >= 400 also sets an error, as the real client does).
    void Finish(int id, int status, const std::string& body, std::string error = "") {
        Call& c = calls_.at(id);
        c.done = true;
        c.status = status;
        c.body.assign(body.begin(), body.end());
        if (error.empty() && status >= 400) error = "GET " + c.url + " failed: HTTP status " + std::to_string(status);
        c.error = std::move(error);
    }
    // Ends request id as a transport failure (no response).
    void Fail(int id, const std::string& error) { Finish(id, 0, "", error.empty() ? "failed" : error); }

    // The last request started, 0 if none.
    int LastId() const { return static_cast<int>(calls_.size()); }
    // Every request started so far, by handle.
    const Call& Request(int id) const { return calls_.at(id); }
    std::size_t RequestCount() const { return calls_.size(); }
    int Polls() const { return polls_; }

private:
    std::map<int, Call> calls_;
    int polls_ = 0;
};

}  // namespace rb::test
