/*
 * Computes world transforms by walking the parent links on each call; nothing is cached, so moving
 * a parent shows at once in its children. Going up, each level scales, rotates and then
 * translates; SetWorldPosition and Translate undo the parents' rotation and scale to get back to a
 * local value. SendMessage finds named operations on the node's behaviours and calls them.
 */
#include "platform/core/SceneNode.h"

#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Positive angles turn counter-clockwise: (1, 0) by 90 degrees gives (0, 1). z passes through
// unchanged.
Vec3 Rotate(const Vec3& v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

bool SceneNode::activeInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

std::string SceneNode::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

Vec3 SceneNode::TransformPoint(const Vec3& local) const {
    Vec3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = Rotate(p, localRotation) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneNode::worldPosition() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

float SceneNode::worldRotation() const {
    return parent_ ? parent_->worldRotation() + localRotation : localRotation;
}

Vec2 SceneNode::worldScale() const {
    Vec2 s{localScale.x, localScale.y};
    for (const SceneNode* n = parent_; n; n = n->parent_) {
        s.x *= n->localScale.x;
        s.y *= n->localScale.y;
    }
    return s;
}

void SceneNode::SetWorldPosition(const Vec3& p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    // Undo the parent's transform: translate, rotate back, unscale.
    Vec3 pp = parent_->worldPosition();
    Vec3 d = Rotate(p - pp, -parent_->worldRotation());
    Vec2 s = parent_->worldScale();
    // A zero scale squeezes its axis to a point and has no inverse, so that local coordinate
    // becomes 0 instead of a division by zero.
    localPosition = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, d.z};
}

void SceneNode::MarkJump() { jumpStep_ = world_->physics().stepCount(); }

void SceneNode::Translate(const Vec3& v) {
    // v is given along the node's own axes, so the node's full world rotation applies first; its
    // own scale plays no part.
    Vec3 worldDelta = Rotate(v, worldRotation());
    if (!parent_) {
        localPosition += worldDelta;
        return;
    }
    Vec3 d = Rotate(worldDelta, -parent_->worldRotation());
    Vec2 s = parent_->worldScale();
    localPosition += Vec3{s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, d.z};
}

void SceneNode::SendMessage(const std::string& operation) {
    // Copy the targets first: an operation may add behaviours or operations.
    std::vector<std::pair<Handle<Behaviour>, size_t>> calls;
    for (auto& b : behaviours_)
        for (size_t i = 0; i < b->operations().size(); ++i)
            if (b->operations()[i].first == operation) calls.emplace_back(b.get(), i);
    for (auto& [b, i] : calls)
        if (Behaviour* live = b.get()) {
            // Copied before the call, because the operation may add to operations() and so move
            // the stored function while it runs.
            auto op = live->operations()[i].second;
            op();
        }
}

}  // namespace platform
