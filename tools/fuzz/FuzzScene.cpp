// Scene files: any bytes load as a scene (nodes built, every kind of behaviour field bound,
// templates checked, a few frames of physics and routines run) or fail with a message; nothing
// crashes on the way. The engine's own loader and binder, with a small asset folder and test
// behaviours that take one field of every kind, so the harness builds without the game.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/FrameRoutine.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/render/AssetCatalog.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/core/FieldBinder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_scene: %s\n", what);
        std::abort();
    }
}

class Other : public Behaviour {};

// One field of every kind; on its first frame it clones its templates and touches its references.
class Holder : public Behaviour {
public:
    NodeRef target;
    std::vector<NodeRef> many;
    TemplateRef spawn;
    std::vector<TemplateRef> spawns;
    SpriteRef art;
    Ref<Other> other;
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    Color tint;
    void Bind(FieldBinder& b) override {
        b.Node("target", target);
        b.Nodes("many", many);
        b.Template("spawn", spawn);
        b.Templates("spawns", spawns);
        b.Sprite("art", art);
        b.Behaviour("other", other);
        b.Float("speed", speed);
        b.Int("count", count);
        b.Bool("flag", flag);
        b.String("label", label);
        b.ColorValue("tint", tint);
    }
    void Start() override {
        if (const NodeTemplate* t = spawn.get()) world().Instantiate(*t, {speed, 0, 0});
        for (auto& s : spawns)
            if (const NodeTemplate* t = s.get()) world().Instantiate(*t, {0, speed, 0});
        if (SceneNode* n = target.get()) n->SetActive(!flag);
    }
};

// A 3 x 2 PNG (only its header is read here) and a short 16-bit mono wave.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
                              0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xfc,
                              0xcf, 0x00, 0x05, 0x4c, 0x30, 0x06, 0x03, 0x00, 0x13, 0x29, 0x01, 0x03, 0x3b, 0xb1, 0x69,
                              0x1e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string Wave() {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::uint32_t rate = 8000, samples = 800;
    return "RIFF" + u32(36 + samples * 2) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) +
           u16(16) + "data" + u32(samples * 2) + std::string(samples * 2, '\0');
}

struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("rb_fuzz_scene_" + std::to_string(::getpid()));
    BehaviourRegistry registry;
    Fixture() {
        Log::SetSink([](LogLevel, const std::string&) {});
        registry.Register<Holder>("Holder");
        registry.Register<Other>("Other");
        fs::create_directories(dir / "art");
        fs::create_directories(dir / "sounds");
        fs::create_directories(dir / "scenes");
        for (const char* name : {"dot", "car"})
            std::ofstream(dir / "art" / (std::string(name) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
        std::ofstream(dir / "art" / "sprites.json") << R"({"car": {"ppu": 50, "pivot": [0.5, 0]}, "dot": 3})";
        std::ofstream(dir / "sounds" / "beep.wav", std::ios::binary) << Wave();
        std::ofstream(dir / "scenes" / "part.json")
            << R"({"nodes": [{"name": "partNode", "shape": {"circle": 0.5}}], "templates": [{"name": "partTemplate"}]})";
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    std::ofstream(f.dir / "scenes" / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    AssetCatalog assets(f.dir.string());
    World world{assets, f.registry};
    world.SetSceneList({"scenes/fuzz.json"});
    std::string error;
    if (!world.LoadSceneNow(0, &error)) {
        Require(!error.empty(), "a refused scene gave no message");
        Require(world.nodes().empty(), "a refused scene left nodes behind");
        return 0;
    }
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60.0);
    return 0;
}
