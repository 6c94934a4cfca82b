#include "ui/ButtonPanel.h"

#include "platform/core/World.h"
#include "ui/NodeSteps.h"

namespace rb::ui {

// A null entry matches at once, so entries after it are not reached: with {a, b, null} and just b
// shown the answer is 1, with neither shown it is 2.
std::size_t ButtonPanel::ActiveLayer() const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (!layers[i] || IsShown(*layers[i])) return i;
    return layers.size();
}

void ButtonPanel::Select(const Button& button, platform::SceneNode* node) {
    *selected = node;
    if (button.rest) node->Translate({button.pressShift, -button.pressShift, 0});
}

ButtonPanel::PressResult ButtonPanel::PressAt(platform::World& world, const platform::Vec3& point) {
    for (const platform::PointHit& hit : world.OverlapPoint(point)) {
        if (!hit.shape) continue;
        if (blocked && blocked()) return PressResult::Blocked;
        // Only the layer on top takes presses, even where a button of another layer is visible.
        std::size_t active = ActiveLayer();
        for (const Button& button : buttons) {
            if (button.layer != active || !Is(*button.node, hit.node)) continue;
            Select(button, hit.node);
            return PressResult::Selected;
        }
    }
    return PressResult::Nothing;
}

bool ButtonPanel::CanPress(std::size_t i) const {
    if (i >= buttons.size() || buttons[i].layer != ActiveLayer()) return false;
    platform::SceneNode* node = buttons[i].node->get();
    return node && node->activeInHierarchy() && node->shape && node->shape->enabled;
}

ButtonPanel::PressResult ButtonPanel::Press(std::size_t i) {
    if (blocked && blocked()) return PressResult::Blocked;
    if (!CanPress(i)) return PressResult::Nothing;
    Select(buttons[i], buttons[i].node->get());
    return PressResult::Selected;
}

void ButtonPanel::Cancel() {
    RestoreRestPositions();
    selected->reset();
}

std::optional<std::size_t> ButtonPanel::DefaultButton() const {
    for (const platform::NodeRef* d : defaults)
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].node == d && CanPress(i)) return i;
    return std::nullopt;
}

void ButtonPanel::TakeRestPositions() {
    for (const Button& button : buttons)
        if (button.rest) *button.rest = LocalPosition(*button.node);
}

void ButtonPanel::RestoreRestPositions() {
    for (const Button& button : buttons)
        if (button.rest) SetLocalPosition(*button.node, *button.rest);
}

bool ButtonPanel::ReleaseOver(const platform::SceneNode* node) {
    // No layer check is needed here, because the press made it before setting the selection.
    if (!Is(*selected, node)) return false;
    for (const Button& button : buttons) {
        if (!Is(*button.node, node)) continue;
        if (button.handler) button.handler();
        // A handler that ran ends the press, so at most one runs per release.
        selected->reset();
        return true;
    }
    return false;
}

void ButtonPanel::ReleaseAt(platform::World& world, const platform::Vec3& point) {
    RestoreRestPositions();
    for (const platform::PointHit& hit : world.OverlapPoint(point)) {
        if (!hit.shape) continue;
        ReleaseOver(hit.node);
    }
    if (releaseClearsSelection) selected->reset();
}

void ButtonPanel::Release(std::size_t i) {
    RestoreRestPositions();
    if (i < buttons.size()) ReleaseOver(buttons[i].node->get());
    if (releaseClearsSelection) selected->reset();
}

}  // namespace rb::ui
