#pragma once
// The HttpClient of the node build of the driver: there is no network there, so every request
// fails at once as a network error would ("GET URL failed: no network ..."), and the game goes
// on exactly as it does natively when the promotion server cannot be reached.
#include <map>
#include <string>

#include "platform/services/HttpClient.h"

namespace platform {

class OfflineHttpClient : public HttpClient {
public:
    int Get(const std::string& url, const HttpLimits& limits) override;
    void Poll() override {}
    bool IsDone(int) const override { return true; }
    std::string Error(int id) const override;
    int Status(int) const override { return 0; }
    const std::vector<std::uint8_t>& Body(int) const override { return empty_; }
    void Release(int id) override { errors_.erase(id); }
    bool AnyInFlight() const override { return false; }

private:
    int nextId_ = 1;
    std::map<int, std::string> errors_;
    std::vector<std::uint8_t> empty_;
};

}  // namespace platform
