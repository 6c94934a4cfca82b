#pragma once
// Small null-safe steps on weakly referenced nodes, used by every scene controller: a reference
// whose node is gone (or has no such part) makes the step do nothing, and a query on it answers
// false or a zero position.
//
//   if (ui::IsShown(rewardLayer)) ui::SetActive(rewardLayer, false);
//   ui::SetText(totalCoinText, std::to_string(GameParams::coin));
//
// "Shown" means on screen: the node is active and so is every parent (activeInHierarchy). That is
// what the player sees, what the point query finds and what the trace reports as active. The
// scene controllers ask it of their layers and dialogs, which are scene roots, so for them it is
// the same as the node's own flag; a layer under a hidden parent counts as hidden.
#include <string>

#include "platform/core/SceneNode.h"

namespace rb::ui {

// The node is on screen: active, under active parents.
inline bool IsShown(const platform::NodeRef& n) {
    auto* p = n.get();
    return p && p->activeInHierarchy();
}
// Sets the node's own active flag (it is shown when its parents are too).
inline void SetActive(const platform::NodeRef& n, bool active) {
    if (auto* p = n.get()) p->SetActive(active);
}
// The reference names this very node (never true for a node that is gone).
inline bool Is(const platform::NodeRef& n, const platform::SceneNode* node) { return node && n.get() == node; }

inline platform::Vec3 LocalPosition(const platform::NodeRef& n) {
    auto* p = n.get();
    return p ? p->localPosition : platform::Vec3{};
}
inline void SetLocalPosition(const platform::NodeRef& n, const platform::Vec3& pos) {
    if (auto* p = n.get()) p->localPosition = pos;
}
inline float LocalY(const platform::NodeRef& n) {
    auto* p = n.get();
    return p ? p->localPosition.y : 0.0f;
}
// Only y changes; x and z stay.
inline void SetLocalY(const platform::NodeRef& n, float y) {
    if (auto* p = n.get()) p->localPosition.y = y;
}

inline void SetText(const platform::NodeRef& n, const std::string& text) {
    if (auto* p = n.get(); p && p->text) p->text->text = text;
}
inline void SetTextColor(const platform::NodeRef& n, const platform::Color& c) {
    if (auto* p = n.get(); p && p->text) p->text->color = c;
}
// The sprite's tint colour.
inline void Tint(const platform::NodeRef& n, const platform::Color& c) {
    if (auto* p = n.get(); p && p->sprite) p->sprite->color = c;
}
inline void SetSprite(const platform::NodeRef& n, const platform::SpriteRef& s) {
    if (auto* p = n.get(); p && p->sprite) p->sprite->sprite = s;
}
// A disabled trigger shape cannot be pressed, even while the node is shown.
inline void SetShapeEnabled(const platform::NodeRef& n, bool enabled) {
    if (auto* p = n.get(); p && p->shape) p->shape->enabled = enabled;
}
// Runs the operation of that name on every behaviour of the node that has one.
inline void Send(const platform::NodeRef& n, const char* operation) {
    if (auto* p = n.get()) p->SendMessage(operation);
}

}  // namespace rb::ui
