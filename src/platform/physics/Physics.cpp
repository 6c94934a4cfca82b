#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// A shape placed in the world: an oriented box or a circle.
struct Placed {
    SceneNode* node;
    const TriggerShape* shape;
    Vec2 c;          // centre
    Vec2 ax, ay;     // box axes (unit)
    float hx, hy;    // box half extents
    float r;         // circle radius
    float minX, minY, maxX, maxY;
    bool circle;
};

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

bool Place(SceneNode* n, Placed& p) {
    if (!n->shape || !n->shape->enabled || n->destroyed() || !n->activeInHierarchy()) return false;
    const TriggerShape& s = *n->shape;
    Vec3 c = n->TransformPoint({s.offset.x, s.offset.y, 0});
    float rot = n->worldRotation() * kDegToRad;
    Vec2 sc = n->worldScale();
    p.node = n;
    p.shape = &s;
    p.c = {c.x, c.y};
    p.ax = {std::cos(rot), std::sin(rot)};
    p.ay = {-p.ax.y, p.ax.x};
    if (s.kind == TriggerShape::Kind::Circle) {
        p.circle = true;
        p.r = s.radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
        p.hx = p.hy = 0;
        p.minX = p.c.x - p.r; p.maxX = p.c.x + p.r;
        p.minY = p.c.y - p.r; p.maxY = p.c.y + p.r;
    } else {
        p.circle = false;
        p.r = 0;
        p.hx = s.size.x * 0.5f * std::fabs(sc.x);
        p.hy = s.size.y * 0.5f * std::fabs(sc.y);
        float ex = std::fabs(p.ax.x) * p.hx + std::fabs(p.ay.x) * p.hy;
        float ey = std::fabs(p.ax.y) * p.hx + std::fabs(p.ay.y) * p.hy;
        p.minX = p.c.x - ex; p.maxX = p.c.x + ex;
        p.minY = p.c.y - ey; p.maxY = p.c.y + ey;
    }
    return true;
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Closest point of a box to a point, in world space.
Vec2 ClosestOnBox(const Placed& b, Vec2 p) {
    Vec2 d{p.x - b.c.x, p.y - b.c.y};
    float u = std::clamp(Dot(d, b.ax), -b.hx, b.hx);
    float v = std::clamp(Dot(d, b.ay), -b.hy, b.hy);
    return {b.c.x + b.ax.x * u + b.ay.x * v, b.c.y + b.ax.y * u + b.ay.y * v};
}

bool BoxesOverlap(const Placed& a, const Placed& b) {
    Vec2 d{b.c.x - a.c.x, b.c.y - a.c.y};
    const Vec2 axes[4] = {a.ax, a.ay, b.ax, b.ay};
    for (const Vec2& axis : axes) {
        float ra = a.hx * std::fabs(Dot(a.ax, axis)) + a.hy * std::fabs(Dot(a.ay, axis));
        float rb = b.hx * std::fabs(Dot(b.ax, axis)) + b.hy * std::fabs(Dot(b.ay, axis));
        if (std::fabs(Dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

bool Overlap(const Placed& a, const Placed& b) {
    if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) return false;
    if (a.circle && b.circle) {
        float dx = a.c.x - b.c.x, dy = a.c.y - b.c.y, rr = a.r + b.r;
        return dx * dx + dy * dy <= rr * rr;
    }
    if (a.circle || b.circle) {
        const Placed& c = a.circle ? a : b;
        const Placed& box = a.circle ? b : a;
        Vec2 q = ClosestOnBox(box, c.c);
        float dx = q.x - c.c.x, dy = q.y - c.c.y;
        return dx * dx + dy * dy <= c.r * c.r;
    }
    return BoxesOverlap(a, b);
}

bool Contains(const Placed& s, Vec2 p) {
    if (s.circle) {
        float dx = p.x - s.c.x, dy = p.y - s.c.y;
        return dx * dx + dy * dy <= s.r * s.r;
    }
    Vec2 d{p.x - s.c.x, p.y - s.c.y};
    return std::fabs(Dot(d, s.ax)) <= s.hx && std::fabs(Dot(d, s.ay)) <= s.hy;
}

uint64_t PairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}

}  // namespace

void Physics::Step(World& world) {
    thread_local std::vector<Placed> placed;
    placed.clear();
    for (auto& n : world.nodes()) {
        Placed p;
        // Interface shapes answer point queries only.
        if (n->shape && n->shape->queryOnly) continue;
        if (Place(n.get(), p)) placed.push_back(p);
    }
    // Sweep along x so only neighbours are tested.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.minX < b.minX; });
    struct Begin { Handle<SceneNode> a, b; };
    thread_local std::vector<Begin> begins;
    begins.clear();
    next_.clear();
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        for (size_t j = i + 1; j < placed.size() && placed[j].minX <= a.maxX; ++j) {
            const Placed& b = placed[j];
            // Two shapes without behaviours (road edges against each other) never matter.
            if (a.node->behaviours().empty() && b.node->behaviours().empty()) continue;
            if (!Overlap(a, b)) continue;
            uint64_t key = PairKey(a.node->id(), b.node->id());
            next_.insert(key);
            if (!overlapping_.count(key)) {
                // Report in creation order for a run that repeats frame for frame.
                if (a.node->id() < b.node->id()) begins.push_back({a.node, b.node});
                else begins.push_back({b.node, a.node});
            }
        }
    }
    std::swap(overlapping_, next_);
    std::sort(begins.begin(), begins.end(), [](const Begin& x, const Begin& y) {
        uint64_t xa = x.a->id(), ya = y.a->id();
        return xa != ya ? xa < ya : x.b->id() < y.b->id();
    });
    for (auto& bg : begins) {
        SceneNode* a = bg.a.get();
        SceneNode* b = bg.b.get();
        if (!a || !b) continue;
        std::string tagA = a->tag, tagB = b->tag;
        // Each side's behaviours hear about the other; handles guard against removal mid-way.
        std::vector<Handle<Behaviour>> aBeh, bBeh;
        for (auto& x : a->behaviours()) aBeh.emplace_back(x.get());
        for (auto& x : b->behaviours()) bBeh.emplace_back(x.get());
        for (auto& h : aBeh)
            if (Behaviour* be = h.get(); be && bg.b.get()) be->OnTriggerEnter(Contact{bg.b.get(), tagB});
        for (auto& h : bBeh)
            if (Behaviour* be = h.get(); be && bg.a.get()) be->OnTriggerEnter(Contact{bg.a.get(), tagA});
    }
}

std::vector<PointHit> Physics::OverlapPoint(World& world, const Vec3& point) const {
    std::vector<std::pair<float, PointHit>> hits;
    for (auto& n : world.nodes()) {
        Placed p;
        if (!Place(n.get(), p)) continue;
        if (Contains(p, {point.x, point.y})) hits.push_back({n->worldPosition().z, {n.get(), p.shape}});
    }
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<PointHit> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

}  // namespace platform
