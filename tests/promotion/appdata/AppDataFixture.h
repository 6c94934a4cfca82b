#pragma once
// Shared pieces of the app-data tests: a headless world with the service on a code-made node,
// an HTTP client installed as the platform's, captured log lines and PNG samples.
//
//   AppDataWorld<rb::test::FakeHttpClient> w;     // frame-exact: the test finishes requests
//   w.api->GetDataFromServer();
//   w.http.Finish(w.http.LastId(), 200, R"({"redirectCode":1})");
//   w.t.Frame();
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/net/ImageDecoder.h"
#include "platform/services/Services.h"
#include "promotion/MyAPIController.h"
#include "support/TestWorld.h"

namespace rb::test {

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = platform::Log::SetSink([this](platform::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { platform::Log::SetSink(previous_); }
    // True when some line contains every one of the parts.
    bool Has(std::initializer_list<std::string> parts) const {
        for (const std::string& line : lines) {
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string All() const {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    platform::Log::Sink previous_;
};

// A w x h RGBA PNG of one colour.
inline std::string EncodePng(int w, int h, std::uint8_t red = 200) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A headless world whose app-data service sits on a node made by code (no template), with the
// given client as Services::http and the native image decoder. The client is declared first so it
// outlives the world.
template <class Client>
struct AppDataWorld {
    Client http;
    platform::NativeImageDecoder images;
    TestWorld t;
    MyAPIController* api = nullptr;

    AppDataWorld() {
        platform::Services::http = &http;
        platform::Services::images = &images;
        api = t.world.AddBehaviour<MyAPIController>(t.world.CreateNode("MyAPIController"));
    }
    ~AppDataWorld() {
        platform::Services::http = nullptr;
        platform::Services::images = nullptr;
    }

    // Frames of 1/60 s (polling the client first, as the driver does) until done() holds; a
    // real peer gets a millisecond of real time per frame. False when it never held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000, bool realPeer = false) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            http.Poll();
            t.Frame();
            if (realPeer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

}  // namespace rb::test
