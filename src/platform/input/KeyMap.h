#pragma once
// What each key does, the same in every backend: Escape (and a phone's back key) is the back key;
// Enter and Space press the menu focus; arrows move it and Tab, Shift-Tab step it; Left/Right and
// A/D are held steering keys. A backend names its keys as Key values and hands over each change.
//
//   platform::KeyMap keys;
//   keys.Handle(in, platform::KeyFromDomName(e->key), down, e->repeat, e->shiftKey);
//   in.leftHeld = keys.leftHeld(); in.rightHeld = keys.rightHeld();
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

enum class Key { Other, Escape, Back, Enter, Space, Tab, Up, Down, Left, Right, A, D };

// A browser's KeyboardEvent.key ("ArrowLeft", "Enter", " ", "a" or "A"); Other for keys the game leaves alone.
Key KeyFromDomName(std::string_view name);

class KeyMap {
public:
    // A key went down or up; repeat: the system's repeat of a held key; shift: Shift is held.
    // The one-frame edges (back, confirm, menu keys) go into in. False for Key::Other.
    bool Handle(InputState& in, Key key, bool down, bool repeat, bool shift);
    // Lets go of the held keys (their releases may never come: the focus went elsewhere); a held
    // Enter or Space ends as confirmCancel in in, so it presses nothing.
    void ReleaseAll(InputState& in);
    bool leftHeld() const { return arrowLeft_ || keyA_; }
    bool rightHeld() const { return arrowRight_ || keyD_; }

private:
    bool arrowLeft_ = false, arrowRight_ = false, keyA_ = false, keyD_ = false, confirmHeld_ = false;
};

}  // namespace platform
