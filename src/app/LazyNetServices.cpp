#include "app/LazyNetServices.h"

#include "app/ModuleLoader.h"
#include "platform/net/NetModule.h"

namespace rb::app {

namespace {

const platform::NetModule* Net(std::string* error) {
    return static_cast<const platform::NetModule*>(LoadModule(platform::kNetModuleFile, platform::kNetModuleEntry, error));
}

}  // namespace

int LazyHttpClient::Get(const std::string& url, const platform::HttpLimits& limits) {
    std::string error;
    if (!real_)
        if (const platform::NetModule* net = Net(&error)) real_ = net->makeHttpClient();
    if (real_) return real_->Get(url, limits);
    int id = nextFailed_++;
    failed_[id] = "GET " + url + " failed: " + error;
    return id;
}

void LazyHttpClient::Poll() {
    if (real_) real_->Poll();
}

bool LazyHttpClient::IsDone(int id) const { return real_ ? real_->IsDone(id) : true; }

std::string LazyHttpClient::Error(int id) const {
    if (real_) return real_->Error(id);
    auto it = failed_.find(id);
    return it != failed_.end() ? it->second : "unknown HTTP request " + std::to_string(id);
}

int LazyHttpClient::Status(int id) const { return real_ ? real_->Status(id) : 0; }

const std::vector<std::uint8_t>& LazyHttpClient::Body(int id) const { return real_ ? real_->Body(id) : empty_; }

void LazyHttpClient::Release(int id) {
    if (real_) real_->Release(id);
    failed_.erase(id);
}

bool LazyHttpClient::AnyInFlight() const { return real_ && real_->AnyInFlight(); }

bool LazyImageDecoder::DecodeInto(std::span<const std::uint8_t> bytes, platform::Texture& texture, std::string* error) {
    if (!real_)
        if (const platform::NetModule* net = Net(error)) real_ = net->makeImageDecoder();
    return real_ && real_->DecodeInto(bytes, texture, error);
}

}  // namespace rb::app
