// The driver under node (build-web/node/roadbrawl.js): headless runs only, the host's files through
// NODERAWFS (so saves go where the desktop's do), an HTTP client that fails every request (linked
// by the executable) and the built-in image decoder.
#include <emscripten.h>

#include "app/Platform.h"
#include "platform/net/ImageDecoder.h"
#include "platform/services/HttpClient.h"

namespace rb::app {

namespace {

class NodePlatform final : public Platform {
public:
    // The script's folder (roadbrawl.js), not node's own.
    std::filesystem::path ProgramFolder(std::string* why) const override {
        char dir[4096] = {};
        EM_ASM({ if (typeof __dirname === 'string') stringToUTF8(__dirname, $0, $1); }, dir, sizeof dir);
        if (dir[0]) return std::filesystem::path(dir);
        *why = "nowhere: this build runs without a script folder";
        return {};
    }

    std::unique_ptr<platform::HttpClient> MakeHttpClient() const override { return platform::CreatePlatformHttpClient(); }
    std::unique_ptr<platform::ImageDecoderService> MakeImageDecoder() const override {
        return std::make_unique<platform::NativeImageDecoder>();
    }
};

}  // namespace

const Platform& ThisPlatform() {
    static const NodePlatform node;
    return node;
}

}  // namespace rb::app
