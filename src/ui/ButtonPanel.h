#pragma once
// ButtonPanel: the press-and-release rule of a scene's buttons, written once. A press on a
// button of the layer on top selects it and nudges it by its press shift (right and down along
// its own axes); a release puts every button back to its rest position and runs the handler of
// the button under it only if that button is the selected one. Sliding off before the release
// therefore cancels.
//
//   enum Layer { RATE_US, COIN_OFFER, MENU };                 // the first shown layer is on top
//   panel.layers = {&rateUsDialog, &rewardLayer, nullptr};    // null: on top when no other is shown
//   panel.buttons = {
//       {&startBt, &startPos, [this] { OnStartClick(); }, MENU, 0.02f},
//       {&star1, nullptr, [this] { OnRatingStar1Click(); }, RATE_US, 0},   // selected, never moved
//   };
//   panel.selected = &selectedObj;
//   panel.PressAt(world(), point);          // the pointer went down
//   panel.ReleaseAt(world(), point);        // the pointer came up
//
// Press(i) and Release(i) apply the same rule to button i without a pointer position (for a
// focus moved by keys): Press(i) as if the pointer went down on it, Release(i) as if it came up
// over it. Cancel() ends a press that the system took away (a cancelled touch, a lost focus):
// every button back to rest, nothing selected, no handler run.
//
//   panel.defaults = {&startBt, &noBt};     // what Enter presses on a layer where nothing is focused
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"

namespace platform {
class World;
}

namespace rb::ui {

class ButtonPanel {
public:
    struct Button {
        platform::NodeRef* node;         // the controller's field
        platform::Vec3* rest;            // its rest position field; null: selected but never moved
        std::function<void()> handler;   // runs on release; null: the release only ends the press
        std::size_t layer;               // index into layers
        float pressShift;                // how far a press moves it right and down
    };
    enum class PressResult { Nothing, Selected, Blocked };

    // The layers from top to bottom: a layer is on top when its node is shown and no layer above
    // it is; a null node stands for the layer under all the others.
    std::vector<const platform::NodeRef*> layers;
    // The buttons; for hits on the same node the first entry wins.
    std::vector<Button> buttons;
    // The controller's selection field: the button pressed and not yet released.
    platform::NodeRef* selected = nullptr;
    // While this answers true (something covers the screen), no press selects anything.
    std::function<bool()> blocked;
    // Whether a release ends with nothing selected even when it ran no handler.
    bool releaseClearsSelection = false;
    // The default buttons, at most one a layer: the layer's one that Enter presses with nothing
    // focused, and where the focus starts when the layer comes on top.
    std::vector<const platform::NodeRef*> defaults;

    // The pointer went down at a world point: the first hit button of the layer on top is
    // selected. Blocked when a shape was hit while blocked() holds. Nothing: the selection stays.
    PressResult PressAt(platform::World& world, const platform::Vec3& point);
    // The pointer came up at a world point: every button back to rest, then the selected
    // button's handler if it is under the point.
    void ReleaseAt(platform::World& world, const platform::Vec3& point);

    // The index of the layer on top (layers.size() when none is).
    std::size_t ActiveLayer() const;
    // Button i can take a press now: it is on the layer on top, shown, with its trigger shape on.
    bool CanPress(std::size_t i) const;
    // A press on button i, under the same rule as a pointer press on it.
    PressResult Press(std::size_t i);
    // A release over button i, under the same rule as a pointer release over it.
    void Release(std::size_t i);
    // The press ends with no release: every button back to rest and nothing selected.
    void Cancel();
    // The index of the default button of the layer on top, when it can take a press now.
    std::optional<std::size_t> DefaultButton() const;
    // Every button that moves takes its present local position as its rest position.
    void TakeRestPositions();
    // Every button that moves goes back to its rest position.
    void RestoreRestPositions();

private:
    void Select(const Button& button, platform::SceneNode* node);
    // Runs the handler of the selected button if it is node; true when it was.
    bool ReleaseOver(const platform::SceneNode* node);
};

}  // namespace rb::ui
