// Scene files: any bytes load as a scene of the game's own behaviours (built, bound, created and
// run for a few frames) or fail with a message naming the file; nothing crashes on the way. The
// real scene files sit beside the input, so inputs may include their parts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameModules.h"
#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/core/DriverHooks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AssetCatalog.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"

namespace fs = std::filesystem;

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_scene: %s\n", what);
        std::abort();
    }
}

struct Fixture {
    platform::AssetCatalog assets{RB_ASSET_DIR};
    platform::BehaviourRegistry registry;
    platform::MemoryPrefsStore prefs;
    platform::HeadlessUrlOpener urls;
    platform::Config config;
    std::string scene;

    Fixture() {
        platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
        rb::RegisterGameModules(registry, platform::DriverHooks::Instance());
        std::string err;
        Require(config.Load(assets.Path("config.json"), "", &err), "the shipped configuration does not load");
        platform::Services::prefs = &prefs;
        platform::Services::urls = &urls;
        platform::Services::config = &config;
        const fs::path dir = fs::temp_directory_path() / ("rb_fuzz_scene_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(assets.Path("scenes")))
            fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
        scene = (dir / "fuzz.json").string();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    std::ofstream(f.scene, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    platform::World world{f.assets, f.registry};
    world.SetSceneList({f.scene});
    std::string error;
    if (!world.LoadSceneNow(0, &error)) {
        Require(!error.empty(), "a refused scene gave no message");
        return 0;
    }
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60.0);
    return 0;
}
