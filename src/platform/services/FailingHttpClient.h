#pragma once
// An HttpClient that cannot reach any network: every request fails at once, as a network error
// would ("GET URL failed: REASON"), so the game goes on as it does when a server cannot be reached.
// For builds without a network and for a network module that could not be loaded.
#include <string>
#include <utility>

#include "platform/services/HttpRequestTable.h"

namespace platform {

class FailingHttpClient final : public HttpRequestTable {
public:
    explicit FailingHttpClient(std::string reason) : reason_(std::move(reason)) {}

    int Get(const std::string& url, const HttpLimits& limits) override { return AddFailed(url, limits, reason_); }
    void Poll() override {}

private:
    std::string reason_;
};

}  // namespace platform
