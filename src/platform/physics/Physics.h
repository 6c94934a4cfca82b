#pragma once
// Trigger physics: begin-overlap events between enabled shapes on active nodes, reported once
// to both nodes; and the point query under a world point.
//
// A step tests each pair along the way both shapes went since the last step, from their poses
// then to their poses now, so no frame, however long, carries a shape across another without
// the contact. A node put somewhere rather than moved there says so with SceneNode::MarkJump and
// is tested at its new place only. Shapes marked queryOnly (interface buttons) answer point
// queries and never take part in contacts.
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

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
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Finds the pairs that began to overlap since the last step and tells both nodes, pairs in
    // creation order (the lower node id first).
    void Step(World& world);
    // Every enabled shape on an active node under the point, nearest (smallest z) first.
    std::vector<PointHit> OverlapPoint(World& world, const Vec3& point) const;
    // Forgets every overlap and every shape's last pose (a new scene).
    void Clear();
    // Steps begun so far (SceneNode::MarkJump notes it).
    uint64_t stepCount() const { return steps_; }

private:
    struct Placed;   // a shape this step: its pose now and at the last step (Physics.cpp)
    struct Begin;    // a pair that began to overlap in this step
    struct Span;     // a shape's bounds in the sweep
    struct Touch;    // a pair that touched in this step
    struct Pose {
        uint64_t id;
        Vec2 centre;
        float rotation;   // radians
    };
    uint64_t steps_ = 0;
    std::vector<uint64_t> overlapping_;   // pairs overlapping at the end of the last step, sorted
    std::vector<uint64_t> next_;
    std::vector<Pose> poses_;             // every placed shape's pose at the last step, by node id
    std::vector<Pose> nextPoses_;
    std::vector<Placed> placed_;          // storage kept from step to step
    std::vector<Span> spans_;
    std::vector<Touch> touches_;
    std::vector<Begin> begins_;
};

}  // namespace platform
