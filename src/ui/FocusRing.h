#pragma once
// FocusRing: every button of a ButtonPanel reachable without a pointer. A highlight (made from the
// scene's "focusHighlight" template the first time a key is used, so a pointer-only player never
// sees it) sits on one pressable button of the layer on top. Arrow keys and the d-pad move it to
// the nearest button that way, Tab and Shift-Tab along the panel's list; Enter, Space and the
// gamepad's A press and release the focused button through the panel's own press-and-release
// rule. With nothing highlighted, Enter presses the layer's default button (ButtonPanel::defaults)
// at once, where there is one; the other keys show the highlight first, on the default button
// when a layer comes on top. A pointer press hides the highlight until the next key.
//
//   focus.Step(world(), buttonPanel, highlightTemplate);   // once a frame, before the pointer
#include <cstddef>

#include "platform/core/SceneNode.h"
#include "platform/scene/SceneData.h"
#include "ui/ButtonPanel.h"

namespace platform {
class World;
struct InputState;
}

namespace rb::ui {

class FocusRing {
public:
    // Takes this frame's menu keys; true when a key moved, showed or pressed the focus.
    bool Step(platform::World& world, ButtonPanel& panel, const platform::TemplateRef& highlight);
    // The focused button's index in the panel, when the highlight shows.
    bool shown() const { return shown_; }
    std::size_t focused() const { return focus_; }

private:
    // The pressable button nearest to the focused one along (dx, dy); the focused one when none is.
    std::size_t Nearest(const ButtonPanel& panel, float dx, float dy) const;
    std::size_t Along(const ButtonPanel& panel, int step) const;
    // Presses button i through the panel's rule; the focus follows it.
    void Press(ButtonPanel& panel, std::size_t i);
    void Place(platform::World& world, const ButtonPanel& panel, const platform::TemplateRef& highlight);

    bool shown_ = false;
    std::size_t focus_ = 0;
    bool pressing_ = false;
    std::size_t pressed_ = 0;
    platform::NodeRef node_;
};

}  // namespace rb::ui
