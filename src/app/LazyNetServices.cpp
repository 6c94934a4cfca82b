/*
 * Puts a thin wrapper in front of each network service and loads the module behind it on demand.
 * Both wrappers go through Net, and LoadModule remembers its result by file name, so the second
 * wrapper to ask gets the same table or the same error.
 */
#include "app/LazyNetServices.h"

#include <string>

#include "app/ModuleLoader.h"
#include "platform/net/NetModule.h"
#include "platform/services/FailingHttpClient.h"

namespace rb::app {

namespace {

const platform::NetModule* Net(std::string* error) {
    return static_cast<const platform::NetModule*>(LoadModule(platform::kNetModuleFile, platform::kNetModuleEntry, error));
}

// Hands every call to the module's client, made at the first request; before that no handle
// exists, and where the module cannot be loaded every request fails with the loader's reason.
class LazyHttpClient final : public platform::HttpClient {
public:
    int Get(const std::string& url, const platform::HttpLimits& limits) override {
        // The flag is set before the attempt, so a failed load is not retried: the client built
        // around the error answers this request and later ones.
        if (!loaded_) {
            loaded_ = true;
            std::string error;
            if (const platform::NetModule* net = Net(&error)) real_ = net->makeHttpClient();
            else real_ = std::make_unique<platform::FailingHttpClient>(error);
        }
        return real_->Get(url, limits);
    }
    void Poll() override { real_->Poll(); }
    bool IsDone(int id) const override { return real_->IsDone(id); }
    std::string Error(int id) const override { return real_->Error(id); }
    int Status(int id) const override { return real_->Status(id); }
    const std::vector<std::uint8_t>& Body(int id) const override { return real_->Body(id); }
    void Release(int id) override { real_->Release(id); }
    bool AnyInFlight() const override { return real_->AnyInFlight(); }

private:
    bool loaded_ = false;
    // FrameLoop polls on each frame, even before a request exists, so real_ starts as a
    // placeholder client and is never null.
    std::unique_ptr<platform::HttpClient> real_ = std::make_unique<platform::FailingHttpClient>("");
};

class LazyImageDecoder final : public platform::ImageDecoderService {
public:
    bool DecodeInto(std::span<const std::uint8_t> bytes, platform::Texture& texture, std::string* error) override {
        // No flag is kept here: after a failed load real_ stays null, and the next decode asks Net
        // again, which fills *error from the remembered failure.
        if (!real_)
            if (const platform::NetModule* net = Net(error)) real_ = net->makeImageDecoder();
        return real_ && real_->DecodeInto(bytes, texture, error);
    }

private:
    std::unique_ptr<platform::ImageDecoderService> real_;
};

}  // namespace

std::unique_ptr<platform::HttpClient> MakeLazyHttpClient() { return std::make_unique<LazyHttpClient>(); }
std::unique_ptr<platform::ImageDecoderService> MakeLazyImageDecoder() { return std::make_unique<LazyImageDecoder>(); }

}  // namespace rb::app
