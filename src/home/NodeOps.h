#pragma once
// Small null-safe steps on weakly referenced nodes, used by the home controller's handlers:
// a reference whose node is gone (or has no such part) makes the step do nothing.
#include <string>

#include "platform/core/SceneNode.h"

namespace rb::nodeops {

inline bool IsActive(const platform::NodeRef& n) {
    auto* p = n.get();
    return p && p->activeInHierarchy();
}
inline void SetActive(const platform::NodeRef& n, bool active) {
    if (auto* p = n.get()) p->SetActive(active);
}
inline void SetLocalPosition(const platform::NodeRef& n, const platform::Vec3& pos) {
    if (auto* p = n.get()) p->localPosition = pos;
}
inline platform::Vec3 LocalPosition(const platform::NodeRef& n) {
    auto* p = n.get();
    return p ? p->localPosition : platform::Vec3{};
}
inline void SetText(const platform::NodeRef& n, const std::string& text) {
    if (auto* p = n.get(); p && p->text) p->text->text = text;
}
inline void SetTextColor(const platform::NodeRef& n, const platform::Color& c) {
    if (auto* p = n.get(); p && p->text) p->text->color = c;
}
inline void Tint(const platform::NodeRef& n, const platform::Color& c) {
    if (auto* p = n.get(); p && p->sprite) p->sprite->color = c;
}
inline void SetSprite(const platform::NodeRef& n, const platform::SpriteRef& s) {
    if (auto* p = n.get(); p && p->sprite) p->sprite->sprite = s;
}
inline void SetShapeEnabled(const platform::NodeRef& n, bool enabled) {
    if (auto* p = n.get(); p && p->shape) p->shape->enabled = enabled;
}

}  // namespace rb::nodeops
