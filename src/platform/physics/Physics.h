#pragma once
// Trigger physics: which pairs of trigger shapes began to overlap, and which shapes lie under a
// world point. The World hands over its shapes where they stand and tells the nodes of each pair.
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

class SceneNode;   // the owner of a shape: physics only hands it back
struct TriggerShape;

// One enabled shape of an active node, where it stands in the world.
struct ShapeAt {
    SceneNode* node;
    uint64_t id;                  // the node's creation number: pairs come in this order
    const TriggerShape* shape;
    Vec2 centre;                  // the shape's offset, placed in the world
    float rotation;               // degrees, counter-clockwise
    Vec2 scale;                   // the node's world scale
    float z;                      // nearer shapes have smaller z
    bool jumped;                  // put there rather than moved there since the last step
    bool listens;                 // the node has behaviours to tell
};

struct PointHit {
    SceneNode* node;
    const TriggerShape* shape;
};

// A pair whose shapes began to overlap in a step, the lower id first.
struct ContactBegin {
    SceneNode* a;
    SceneNode* b;
};

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The pairs of these shapes (given in creation order) that began to overlap since the last
    // step, in creation order (the lower id first). Shapes marked queryOnly take no part.
    const std::vector<ContactBegin>& Step(const std::vector<ShapeAt>& shapes);
    // The shapes under the point, nearest (smallest z) first.
    static std::vector<PointHit> OverlapPoint(const std::vector<ShapeAt>& shapes, const Vec3& point);
    // Forgets every overlap and every shape's last pose (a new scene).
    void Clear();
    // Steps begun so far (SceneNode::MarkJump notes it).
    uint64_t stepCount() const { return steps_; }

private:
    struct Placed;   // a shape this step: its pose now and at the last step (Physics.cpp)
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
    std::vector<ContactBegin> begins_;
};

}  // namespace platform
