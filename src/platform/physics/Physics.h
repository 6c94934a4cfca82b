#pragma once
// Trigger physics: begin-overlap events between enabled shapes on active nodes, reported once
// to both nodes; and the point query under a world point.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneNode;
class World;
struct TriggerShape;

struct PointHit {
    SceneNode* node;
    const TriggerShape* shape;
};

class Physics {
public:
    // Finds the pairs that began to overlap since the last step and tells both nodes.
    void Step(World& world);
    // Every enabled shape on an active node under the point, nearest (smallest z) first.
    std::vector<PointHit> OverlapPoint(World& world, const Vec3& point) const;
    void Clear() { overlapping_.clear(); }

private:
    std::unordered_set<uint64_t> overlapping_;
    std::unordered_set<uint64_t> next_;
};

}  // namespace platform
