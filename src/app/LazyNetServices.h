#pragma once
// The HTTP client and the image decoder of the network module, loaded at their first use: a run
// that never fetches maps no curl, TLS, PNG or JPEG library.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoderService.h"

namespace rb::app {

class LazyHttpClient final : public platform::HttpClient {
public:
    int Get(const std::string& url, const platform::HttpLimits& limits) override;
    void Poll() override;
    bool IsDone(int id) const override;
    std::string Error(int id) const override;
    int Status(int id) const override;
    const std::vector<std::uint8_t>& Body(int id) const override;
    void Release(int id) override;
    bool AnyInFlight() const override;

private:
    std::unique_ptr<platform::HttpClient> real_;
    std::map<int, std::string> failed_;   // requests that could not start: the module is missing
    int nextFailed_ = 1;
    std::vector<std::uint8_t> empty_;
};

class LazyImageDecoder final : public platform::ImageDecoderService {
public:
    bool DecodeInto(std::span<const std::uint8_t> bytes, platform::Texture& texture, std::string* error) override;

private:
    std::unique_ptr<platform::ImageDecoderService> real_;
};

}  // namespace rb::app
