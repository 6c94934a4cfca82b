#include "ui/FocusRing.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace rb::ui {

namespace {

// Where a button's trigger shape is, in world units.
platform::Vec3 Centre(const platform::SceneNode& n) {
    if (!n.shape) return n.worldPosition();
    return n.TransformPoint({n.shape->offset.x, n.shape->offset.y, 0});
}

}  // namespace

std::size_t FocusRing::Along(const ButtonPanel& panel, int step) const {
    const std::size_t count = panel.buttons.size();
    for (std::size_t k = 1; k <= count; ++k) {
        // Adding count before subtracting keeps the unsigned index from wrapping below zero: with
        // 5 buttons, focus 1 and k 3 going back, (1 + 5 - 3) % 5 gives 3. The last k lands on the
        // focus itself.
        const std::size_t i = step > 0 ? (focus_ + k) % count : (focus_ + count - k % count) % count;
        if (panel.CanPress(i)) return i;
    }
    return focus_;
}

std::size_t FocusRing::Nearest(const ButtonPanel& panel, float dx, float dy) const {
    const platform::SceneNode* from = panel.buttons[focus_].node->get();
    if (!from) return focus_;
    const platform::Vec3 a = Centre(*from);
    std::size_t best = focus_;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < panel.buttons.size(); ++i) {
        if (i == focus_ || !panel.CanPress(i)) continue;
        const platform::Vec3 b = Centre(*panel.buttons[i].node->get());
        // (dx, dy) has length 1, so along and across are world distances. Going up, a button at
        // offset (1, 2) scores 4 + 4 = 8 and one at (0, 2.5) scores 6.25, so the second wins
        // though it is farther away.
        const float along = (b.x - a.x) * dx + (b.y - a.y) * dy;
        const float across = (b.x - a.x) * dy - (b.y - a.y) * dx;
        if (along <= 0.05f) continue;   // not that way
        // Straight on counts more than off to the side.
        const float score = along * along + 4 * across * across;
        // A strict comparison, so on equal scores the earlier button in the list stays.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

bool FocusRing::Step(platform::World& world, ButtonPanel& panel, const platform::TemplateRef& highlight) {
    const platform::InputState& in = world.input();
    bool used = false;
    if (in.pointerDown) shown_ = false;
    // A button the focus sat on went away (its layer closed, another opened): the layer's default
    // button, else the first pressable one.
    if (!panel.CanPress(focus_)) {
        focus_ = panel.DefaultButton().value_or(0);
        if (!panel.CanPress(focus_)) focus_ = Along(panel, 1);
    }
    using Nav = platform::NavKey;
    if (in.nav != Nav::None || in.confirmDown) {
        used = true;
        const std::optional<std::size_t> byDefault = panel.DefaultButton();
        if (!shown_ && in.nav == Nav::None && byDefault) {
            // Enter with nothing highlighted presses the screen's default button.
            if (!pressing_) Press(panel, *byDefault);
        } else if (!shown_) {
            shown_ = true;   // the first menu key shows where the focus is
        } else if (!pressing_) {
            switch (in.nav) {
                case Nav::Up: focus_ = Nearest(panel, 0, 1); break;
                case Nav::Down: focus_ = Nearest(panel, 0, -1); break;
                case Nav::Left: focus_ = Nearest(panel, -1, 0); break;
                case Nav::Right: focus_ = Nearest(panel, 1, 0); break;
                case Nav::Next: focus_ = Along(panel, 1); break;
                case Nav::Previous: focus_ = Along(panel, -1); break;
                case Nav::None: break;
            }
            if (in.confirmDown && panel.CanPress(focus_)) Press(panel, focus_);
        }
    }
    if (in.confirmUp && pressing_) {
        used = true;
        pressing_ = false;
        panel.Release(pressed_);
    }
    if (in.confirmCancel && pressing_) {
        // The key's release went elsewhere (a lost focus): the press ends with nothing run.
        used = true;
        pressing_ = false;
        panel.Cancel();
    }
    Place(world, panel, highlight);
    return used;
}

void FocusRing::Press(ButtonPanel& panel, std::size_t i) {
    if (panel.Press(i) != ButtonPanel::PressResult::Selected) return;
    focus_ = i;
    pressing_ = true;
    pressed_ = i;
}

void FocusRing::Place(platform::World& world, const ButtonPanel& panel, const platform::TemplateRef& highlight) {
    // Checked again because a handler run by the release may have changed the layer on top.
    const bool on = shown_ && panel.CanPress(focus_);
    if (!on) {
        if (auto* n = node_.get()) n->SetActive(false);
        return;
    }
    // The reference is empty before first use and also once its node is gone, so the highlight is
    // made anew in both cases.
    if (!node_.get()) {
        const platform::NodeTemplate* t = highlight.get();
        if (!t) return;
        node_ = world.Instantiate(*t, {0, 0, 0});
    }
    platform::SceneNode* n = node_.get();
    const platform::SceneNode* b = panel.buttons[focus_].node->get();
    if (!n || !b) return;
    n->SetActive(true);
    platform::Vec3 c = Centre(*b);
    platform::Vec3 p = n->worldPosition();
    n->SetWorldPosition({c.x, c.y, p.z});
    if (b->shape && n->sprite && n->sprite->sprite) {
        const platform::Vec2 s = b->worldScale();
        const float margin = 0.12f;
        // Scale is wanted size over sprite size: a shape 2 wide at world scale 1.5 with a sprite 4
        // wide gives (3 + 0.12) / 4 = 0.78. fabs keeps a mirrored button's size positive.
        n->localScale = {(b->shape->size.x * std::fabs(s.x) + margin) / n->sprite->sprite->width(),
                         (b->shape->size.y * std::fabs(s.y) + margin) / n->sprite->sprite->height(), 1};
    }
}

}  // namespace rb::ui
