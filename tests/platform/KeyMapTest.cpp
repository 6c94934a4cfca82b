// The keys every backend shares: what each key does (back, press, menu moves, held steering) and
// the browser's key names for them.
#include "platform/input/KeyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Key;

// This frame's edges and the held steering, in words.
std::string Seen(const platform::InputState& in, const platform::KeyMap& keys) {
    static const char* const kNav[] = {"", "up", "down", "left", "right", "next", "previous"};
    std::string s;
    auto add = [&](const std::string& w) { s += (s.empty() ? "" : " ") + w; };
    if (in.backDown) add("back");
    if (in.confirmDown) add("press");
    if (in.confirmUp) add("release");
    if (in.nav != platform::NavKey::None) add(std::string("nav-") + kNav[static_cast<int>(in.nav)]);
    if (keys.leftHeld()) add("held-left");
    if (keys.rightHeld()) add("held-right");
    return s.empty() ? "-" : s;
}

TEST(KeyMap, EachKeyDoesWhatTheMenusAndTheCarExpect) {
    struct Step {
        Key key;
        bool down, repeat, shift;
        const char* seen;   // after this one event in its own frame
    };
    const std::vector<Step> steps = {
        {Key::Escape, true, false, false, "back"},
        {Key::Escape, true, true, false, "-"},   // a held key's repeats are not new presses
        {Key::Back, true, false, false, "back"},
        {Key::Enter, true, false, false, "press"},
        {Key::Enter, true, true, false, "-"},
        {Key::Enter, false, false, false, "release"},
        {Key::Space, true, false, false, "press"},
        {Key::Space, false, false, false, "release"},
        {Key::Tab, true, false, false, "nav-next"},
        {Key::Tab, true, false, true, "nav-previous"},
        {Key::Up, true, true, false, "nav-up"},   // held arrows repeat the move
        {Key::Down, true, false, false, "nav-down"},
        {Key::Left, true, false, false, "nav-left held-left"},
        {Key::D, true, false, false, "held-left held-right"},
        {Key::Left, false, false, false, "held-right"},
        {Key::A, true, false, false, "held-left held-right"},
        {Key::D, false, false, false, "held-left"},
        {Key::Right, true, false, false, "nav-right held-left held-right"},
        {Key::A, false, false, false, "held-right"},
        {Key::Other, true, false, false, "held-right"},
    };
    platform::KeyMap keys;
    platform::InputState in;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        in.BeginFrame();
        EXPECT_EQ(keys.Handle(in, s.key, s.down, s.repeat, s.shift), s.key != Key::Other) << "step " << i;
        EXPECT_EQ(Seen(in, keys), s.seen) << "step " << i;
    }
    in.BeginFrame();
    keys.Handle(in, Key::Space, true, false, false);
    in.BeginFrame();
    keys.ReleaseAll(in);
    EXPECT_EQ(Seen(in, keys), "-") << "a lost focus lets go of the held keys";
    EXPECT_TRUE(in.confirmCancel) << "a held Space ends without a release";
    in.BeginFrame();
    keys.ReleaseAll(in);
    EXPECT_FALSE(in.confirmCancel) << "nothing held, nothing cancelled";
}

TEST(KeyMap, BrowserKeyNames) {
    const struct {
        const char* dom;
        Key key;
    } names[] = {
        {"Escape", Key::Escape}, {"Enter", Key::Enter}, {" ", Key::Space},     {"Tab", Key::Tab},
        {"ArrowUp", Key::Up},    {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"a", Key::A},           {"A", Key::A},         {"d", Key::D},         {"D", Key::D},
        {"Shift", Key::Other},   {"F5", Key::Other},    {"", Key::Other},      {"Enter ", Key::Other},
    };
    for (const auto& n : names) EXPECT_EQ(platform::KeyFromDomName(n.dom), n.key) << "'" << n.dom << "'";
}

}  // namespace
