#include "app/Trace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/core/World.h"

namespace rb::app {

namespace {

void WriteColor(platform::JsonWriter& j, const platform::Color& c) {
    j.BeginArray().Value(c.r).Value(c.g).Value(c.b).Value(c.a).EndArray();
}

// Positions x, y and z, rotation and scale are in world terms, while lx and ly are relative to the
// parent. Optional parts add their keys only when the node has them, so a reader must expect
// missing keys.
void WriteNode(platform::JsonWriter& j, const platform::SceneNode& n) {
    platform::Vec3 w = n.worldPosition();
    platform::Vec2 s = n.worldScale();
    j.BeginObject();
    j.Field("name", n.name).Field("path", n.path()).Field("active", n.activeInHierarchy());
    j.Field("x", w.x).Field("y", w.y).Field("z", w.z);
    j.Field("lx", n.localPosition.x).Field("ly", n.localPosition.y);
    j.Field("rot", n.worldRotation()).Field("sx", s.x).Field("sy", s.y);
    j.Field("tag", n.tag);
    if (n.text) {
        j.Field("text", n.text->text);
    }
    // A node with both a sprite and a text reports the sprite's colour, which keeps "color" from
    // being written twice in one object.
    if (n.sprite) {
        j.Key("color");
        WriteColor(j, n.sprite->color);
        j.Key("sprite");
        // A sprite component with no image assigned still gets the key, with null as its value.
        if (n.sprite->sprite) j.Value(n.sprite->sprite->name);
        else j.Null();
        j.Field("spriteEnabled", n.sprite->enabled);
    } else if (n.text) {
        j.Key("color");
        WriteColor(j, n.text->color);
    }
    if (n.shape) j.Field("shapeEnabled", n.shape->enabled);
    j.Key("behaviours").BeginArray();
    for (auto& b : n.behaviours()) j.Value(b->typeName());
    j.EndArray();
    j.EndObject();
}

// The trace's order (docs/DRIVER.md): params, car, race before the nodes; ads, appdata after the sounds; any
// other section after those.
int SectionRank(const std::string& key) {
    // The position in this list is the rank: "race" gives 2, "ads" gives 3 and an unlisted key
    // gives 5. The loop bound and the last return must follow the length of the list, and the test
    // for early sections its first three entries.
    static const char* order[] = {"params", "car", "race", "ads", "appdata"};
    for (int i = 0; i < 5; ++i)
        if (key == order[i]) return i;
    return 5;
}

// Called twice for each state object, once on either side of the nodes and sounds. The two calls
// split the sections by rank, so one that applies is written in just one of them.
void WriteSections(platform::World& world, const platform::DriverHooks& hooks, platform::JsonWriter& j, bool early) {
    std::vector<const std::pair<std::string, platform::DriverHooks::Section>*> chosen;
    for (auto& s : hooks.sections()) {
        bool isEarly = SectionRank(s.first) < 3;
        if (isEarly == early && hooks.SectionApplies(s.first, world)) chosen.push_back(&s);
    }
    // Sections of equal rank, such as two unlisted ones, keep the order in which the hooks list
    // them; the stable sort makes the output repeatable.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](auto* a, auto* b) { return SectionRank(a->first) < SectionRank(b->first); });
    for (auto* s : chosen) {
        j.Key(s->first);
        s->second(world, j);
    }
}

}  // namespace

std::string StateObject(platform::World& world, const platform::DriverHooks& hooks, const std::string& label,
                        const platform::HeadlessUrlOpener* urls) {
    platform::JsonWriter j;
    j.BeginObject();
    j.Field("label", label);
    j.Field("frame", world.time().frameCount());
    j.Field("real", world.time().realTime());
    j.Field("game", world.time().gameTime());
    j.Field("scene", world.activeSceneIndex());
    j.Field("timeScale", world.time().timeScale());
    j.Field("accelX", world.input().accelX);   // the tilt the game reads, in g
    WriteSections(world, hooks, j, true);
    j.Key("nodes").BeginArray();
    for (auto& n : world.nodes())
        if (!n->destroyed()) WriteNode(j, *n);
    j.EndArray();
    j.Key("sounds").BeginArray();
    for (auto& n : world.nodes()) {
        if (n->destroyed()) continue;
        for (size_t i = 0; i < n->audio.size(); ++i) {
            const auto& a = n->audio[i];
            j.BeginObject().Field("node", n->path()).Field("index", static_cast<int>(i)).Field("clip", a.clip);
            j.Field("playing", a.isPlaying()).Field("pitch", a.pitch()).EndObject();
        }
    }
    j.EndArray();
    WriteSections(world, hooks, j, false);
    j.Key("urls").BeginArray();
    if (urls)
        for (auto& e : urls->entries()) j.BeginObject().Field("url", e.url).Field("opened", e.opened).EndObject();
    j.EndArray();
    j.EndObject();
    return j.str();
}

uint64_t StateCheck(platform::World& world, const platform::DriverHooks& hooks, std::string* digest) {
    // Words mixed in as they come (a multiply and a rotation each): cheap enough for every check.
    uint64_t hash = 0x9e3779b97f4a7c15ull;
    auto mix = [&hash](uint64_t word) {
        hash ^= word;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    };
    auto bits = [](auto value) {
        uint64_t out = 0;
        std::memcpy(&out, &value, sizeof value);
        return out;
    };
    const platform::Time& t = world.time();
    mix(static_cast<uint64_t>(t.frameCount()));
    mix(bits(t.realTime()));
    mix(bits(t.gameTime()));
    mix(bits(t.timeScale()) << 8 | static_cast<uint64_t>(world.activeSceneIndex() + 1));
    // The nodes summed, each word by its own odd factor: no chain from node to node, so the
    // walk costs little more than reading them.
    uint64_t nodes = 0;
    for (auto& n : world.nodes()) {
        if (n->destroyed()) continue;
        nodes += (bits(n->localPosition.x) * 0x9e3779b97f4a7c15ull) ^ (bits(n->localPosition.y) * 0xc2b2ae3d27d4eb4full) ^
                 ((bits(n->localPosition.z) << 1 | (n->activeSelf() ? 1 : 0)) * 0x165667b19e3779f9ull);
        nodes = nodes << 1 | nodes >> 63;
    }
    mix(nodes);
    if (digest) {
        platform::JsonWriter j;
        j.BeginObject();
        j.Field("frame", t.frameCount());
        j.Field("real", t.realTime());
        j.Field("game", t.gameTime());
        j.Field("scene", world.activeSceneIndex());
        j.Field("timeScale", t.timeScale());
        WriteSections(world, hooks, j, true);
        j.EndObject();
        *digest = j.str();
        for (unsigned char c : *digest) mix(c);
    }
    return hash;
}

}  // namespace rb::app
