// The World's side of trigger physics: it hands the shapes of its nodes to the physics step and
// the point query, and tells the nodes of each pair that began to overlap.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace platform {

void World::CollectShapes(std::vector<ShapeAt>& out, bool queryOnlyToo) const {
    out.clear();
    // A jump noted since the last step carries the number of the step about to run.
    const uint64_t step = physics_.stepCount();
    for (auto& up : nodes_) {
        const SceneNode* n = up.get();
        if (!n->shape || (n->shape->queryOnly && !queryOnlyToo)) continue;
        if (!n->shape->enabled || n->destroyPending_ || !n->activeInHierarchy()) continue;
        const TriggerShape& s = *n->shape;
        const Vec3 c = n->TransformPoint({s.offset.x, s.offset.y, 0});
        bool jumped = false;
        for (const SceneNode* q = n; q && !jumped; q = q->parent()) jumped = q->jumpStep() == step;
        ShapeAt& at = out.emplace_back();   // filled in place: no copy of the record
        at.node = up.get();
        at.id = n->id();
        at.shape = &s;
        at.centre = {c.x, c.y};
        at.rotation = n->worldRotation();
        at.scale = n->worldScale();
        at.z = c.z;   // the node's own world z: the offset lies in the node's plane
        at.jumped = jumped;
        at.listens = !n->behaviours().empty();
    }
}

void World::StepContacts() {
    CollectShapes(shapes_, false);
    // Handles first: a behaviour told of one contact may destroy the nodes of the next.
    contacts_.clear();
    for (const ContactBegin& c : physics_.Step(shapes_)) contacts_.push_back({c.a, c.b});
    for (auto& [a, b] : contacts_) {
        if (!a.get() || !b.get()) continue;
        std::string tagA = a->tag, tagB = b->tag;
        // Each side's behaviours hear about the other; handles guard against removal mid-way.
        std::vector<Handle<Behaviour>> aBeh, bBeh;
        for (auto& x : a->behaviours()) aBeh.emplace_back(x.get());
        for (auto& x : b->behaviours()) bBeh.emplace_back(x.get());
        for (auto& h : aBeh)
            if (Behaviour* be = h.get(); be && b.get()) be->OnTriggerEnter(Contact{b.get(), tagB});
        for (auto& h : bBeh)
            if (Behaviour* be = h.get(); be && a.get()) be->OnTriggerEnter(Contact{a.get(), tagA});
    }
}

std::vector<PointHit> World::OverlapPoint(const Vec3& point) const {
    std::vector<ShapeAt> shapes;
    CollectShapes(shapes, true);
    return Physics::OverlapPoint(shapes, point);
}

}  // namespace platform
