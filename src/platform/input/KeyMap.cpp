#include "platform/input/KeyMap.h"

namespace platform {

Key KeyFromDomName(std::string_view name) {
    struct Name {
        std::string_view dom;
        Key key;
    };
    // Older browsers' names ("Esc", "Left", "Spacebar") too.
    static constexpr Name kNames[] = {
        {"Escape", Key::Escape}, {"Esc", Key::Escape},     {"Enter", Key::Enter},  {" ", Key::Space},
        {"Spacebar", Key::Space}, {"Tab", Key::Tab},       {"ArrowUp", Key::Up},   {"Up", Key::Up},
        {"ArrowDown", Key::Down}, {"Down", Key::Down},     {"ArrowLeft", Key::Left}, {"Left", Key::Left},
        {"ArrowRight", Key::Right}, {"Right", Key::Right}, {"a", Key::A},          {"A", Key::A},
        {"d", Key::D},           {"D", Key::D},
    };
    for (const Name& n : kNames)
        if (n.dom == name) return n.key;
    return Key::Other;
}

bool KeyMap::Handle(InputState& in, Key key, bool down, bool repeat, bool shift) {
    switch (key) {
        case Key::Other: return false;
        case Key::Escape:
        case Key::Back:
            if (down && !repeat) in.backDown = true;
            return true;
        case Key::Enter:
        case Key::Space:
            if (!repeat) (down ? in.confirmDown : in.confirmUp) = true;
            confirmHeld_ = down;
            return true;
        case Key::A: keyA_ = down; return true;
        case Key::D: keyD_ = down; return true;
        case Key::Left: arrowLeft_ = down; break;
        case Key::Right: arrowRight_ = down; break;
        default: break;
    }
    if (!down) return true;
    // Held arrows repeat the move, as menus do.
    switch (key) {
        case Key::Up: in.nav = NavKey::Up; break;
        case Key::Down: in.nav = NavKey::Down; break;
        case Key::Left: in.nav = NavKey::Left; break;
        case Key::Right: in.nav = NavKey::Right; break;
        case Key::Tab: in.nav = shift ? NavKey::Previous : NavKey::Next; break;
        default: break;
    }
    return true;
}

void KeyMap::ReleaseAll(InputState& in) {
    if (confirmHeld_) in.confirmCancel = true;
    arrowLeft_ = arrowRight_ = keyA_ = keyD_ = confirmHeld_ = false;
}

}  // namespace platform
