#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/TriggerShape.h"

namespace platform {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// At most this many poses are tried along one pair's way, so a shape flung across the world
// still costs a bounded step.
constexpr int kMaxSamples = 1024;
// Poses along the way stay this close even for shapes without width.
constexpr float kMinWindow = 1e-3f;

// A shape's size in the world, whatever its pose.
struct Extent {
    bool circle = false;
    float hx = 0, hy = 0;   // box half extents
    float r = 0;            // circle radius
    // Smallest width: the thinnest a pair's overlap can be along the way one moves past the other.
    float thin() const { return circle ? 2 * r : 2 * std::min(hx, hy); }
    // Farthest point from the centre, which turning the shape moves the most.
    float reach() const { return circle ? 0 : std::sqrt(hx * hx + hy * hy); }
};

// A shape at one pose: an oriented box or a circle, with its bounds.
struct Body {
    Extent e;
    Vec2 c;          // centre
    Vec2 ax, ay;     // box axes (unit)
    float minX, minY, maxX, maxY;
    bool aligned;    // an unturned box: its bounds are the box itself
};

Body MakeBody(const Extent& e, Vec2 c, float rotation) {
    Body b;
    b.e = e;
    b.c = c;
    b.ax = rotation == 0 ? Vec2{1, 0} : Vec2{std::cos(rotation), std::sin(rotation)};
    b.ay = {-b.ax.y, b.ax.x};
    float ex = e.r, ey = e.r;
    if (!e.circle) {
        ex = std::fabs(b.ax.x) * e.hx + std::fabs(b.ay.x) * e.hy;
        ey = std::fabs(b.ax.y) * e.hx + std::fabs(b.ay.y) * e.hy;
    }
    b.minX = c.x - ex; b.maxX = c.x + ex;
    b.minY = c.y - ey; b.maxY = c.y + ey;
    b.aligned = !e.circle && b.ax.y == 0;
    return b;
}

// The shape's size in the world.
Extent ExtentOf(const ShapeAt& at) {
    const TriggerShape& s = *at.shape;
    const Vec2 sc = at.scale;
    Extent e;
    e.circle = s.kind == TriggerShape::Kind::Circle;
    if (e.circle) {
        e.r = s.radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
        e.hx = e.hy = 0;
    } else {
        e.r = 0;
        e.hx = s.size.x * 0.5f * std::fabs(sc.x);
        e.hy = s.size.y * 0.5f * std::fabs(sc.y);
    }
    return e;
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Closest point of a box to a point, in world space.
Vec2 ClosestOnBox(const Body& b, Vec2 p) {
    Vec2 d{p.x - b.c.x, p.y - b.c.y};
    float u = std::clamp(Dot(d, b.ax), -b.e.hx, b.e.hx);
    float v = std::clamp(Dot(d, b.ay), -b.e.hy, b.e.hy);
    return {b.c.x + b.ax.x * u + b.ay.x * v, b.c.y + b.ax.y * u + b.ay.y * v};
}

bool BoxesOverlap(const Body& a, const Body& b) {
    Vec2 d{b.c.x - a.c.x, b.c.y - a.c.y};
    const Vec2 axes[4] = {a.ax, a.ay, b.ax, b.ay};
    for (const Vec2& axis : axes) {
        float ra = a.e.hx * std::fabs(Dot(a.ax, axis)) + a.e.hy * std::fabs(Dot(a.ay, axis));
        float rb = b.e.hx * std::fabs(Dot(b.ax, axis)) + b.e.hy * std::fabs(Dot(b.ay, axis));
        if (std::fabs(Dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

bool Overlap(const Body& a, const Body& b) {
    if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) return false;
    if (a.aligned && b.aligned) return true;
    if (a.e.circle && b.e.circle) {
        float dx = a.c.x - b.c.x, dy = a.c.y - b.c.y, rr = a.e.r + b.e.r;
        return dx * dx + dy * dy <= rr * rr;
    }
    if (a.e.circle || b.e.circle) {
        const Body& c = a.e.circle ? a : b;
        const Body& box = a.e.circle ? b : a;
        Vec2 q = ClosestOnBox(box, c.c);
        float dx = q.x - c.c.x, dy = q.y - c.c.y;
        return dx * dx + dy * dy <= c.e.r * c.e.r;
    }
    return BoxesOverlap(a, b);
}

bool Contains(const Body& s, Vec2 p) {
    if (s.e.circle) {
        float dx = p.x - s.c.x, dy = p.y - s.c.y;
        return dx * dx + dy * dy <= s.e.r * s.e.r;
    }
    Vec2 d{p.x - s.c.x, p.y - s.c.y};
    return std::fabs(Dot(d, s.ax)) <= s.e.hx && std::fabs(Dot(d, s.ay)) <= s.e.hy;
}

uint64_t PairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}

}  // namespace

struct Physics::Placed {
    Placed() {}   // every field is set where the record is placed
    SceneNode* node;
    uint64_t id;
    bool listens;        // has behaviours to tell
    Body now;
    float rotation;      // now, radians
    Vec2 c0;             // centre at the last step (now's, if it was not placed then or jumped since)
    float rotation0;
    float sMinX, sMinY, sMaxX, sMaxY;   // bounds of the whole way from then to now

    bool moved() const { return c0.x != now.c.x || c0.y != now.c.y || rotation0 != rotation; }
    // The pose a fraction t of the way from the last step's to now's.
    Body At(float t) const {
        Vec2 c{c0.x + (now.c.x - c0.x) * t, c0.y + (now.c.y - c0.y) * t};
        return MakeBody(now.e, c, rotation0 + (rotation - rotation0) * t);
    }
};

struct Physics::Span {
    float lo, hi;             // along the sweep's axis
    float otherLo, otherHi;   // along the other axis
    uint32_t index;           // into placed_
};

struct Physics::Touch {
    uint64_t key;
    SceneNode* a;   // the lower id
    SceneNode* b;
    bool now;       // overlapping at the end of the step, not only on the way
};

Physics::Physics() = default;
Physics::~Physics() = default;

void Physics::Clear() {
    overlapping_.clear();
    poses_.clear();
}

namespace {

// Whether two shapes that overlap neither at the last step nor now touched on the way between:
// poses are tried at steps no longer than the thinnest overlap the pair can have.
template <class P>
bool TouchedOnTheWay(const P& a, const P& b) {
    if (!a.moved() && !b.moved()) return false;
    float dx = (b.now.c.x - b.c0.x) - (a.now.c.x - a.c0.x);
    float dy = (b.now.c.y - b.c0.y) - (a.now.c.y - a.c0.y);
    float way = std::sqrt(dx * dx + dy * dy) + std::fabs(a.rotation - a.rotation0) * a.now.e.reach() +
                std::fabs(b.rotation - b.rotation0) * b.now.e.reach();
    float window = std::max(a.now.e.thin() + b.now.e.thin(), kMinWindow);
    float steps = std::ceil(way / window);
    int n = steps >= kMaxSamples ? kMaxSamples : std::max(1, static_cast<int>(steps));
    for (int k = 1; k < n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        if (Overlap(a.At(t), b.At(t))) return true;
    }
    return false;
}

}  // namespace

const std::vector<ContactBegin>& Physics::Step(const std::vector<ShapeAt>& shapes) {
    ++steps_;
    placed_.clear();
    nextPoses_.clear();
    float loX = std::numeric_limits<float>::max(), hiX = -loX, loY = loX, hiY = -loX;
    size_t cursor = 0;   // nodes come in creation order, so the last poses are walked alongside
    for (const ShapeAt& at : shapes) {
        if (at.shape->queryOnly) continue;
        const Extent e = ExtentOf(at);
        const Vec2 c = at.centre;
        const float rot = at.rotation * kDegToRad;
        Placed& p = placed_.emplace_back();   // filled in place: no copy of the record
        p.node = at.node;
        p.id = at.id;
        p.listens = at.listens;
        p.now = MakeBody(e, c, rot);
        p.rotation = rot;
        p.c0 = c;
        p.rotation0 = rot;
        const uint64_t id = at.id;
        if (cursor < poses_.size() && poses_[cursor].id > id) cursor = 0;
        while (cursor < poses_.size() && poses_[cursor].id < id) ++cursor;
        if (!at.jumped && cursor < poses_.size() && poses_[cursor].id == id) {
            p.c0 = poses_[cursor].centre;
            p.rotation0 = poses_[cursor].rotation;
        }
        // Turning can carry a box's corners anywhere within its reach.
        float ex = p.now.maxX - c.x, ey = p.now.maxY - c.y;
        if (p.rotation0 != rot) ex = ey = std::max(e.reach(), e.r);
        p.sMinX = std::min(c.x, p.c0.x) - ex;
        p.sMaxX = std::max(c.x, p.c0.x) + ex;
        p.sMinY = std::min(c.y, p.c0.y) - ey;
        p.sMaxY = std::max(c.y, p.c0.y) + ey;
        loX = std::min(loX, c.x); hiX = std::max(hiX, c.x);
        loY = std::min(loY, c.y); hiY = std::max(hiY, c.y);
        nextPoses_.push_back({id, c, rot});
    }
    poses_.swap(nextPoses_);
    if (!std::is_sorted(poses_.begin(), poses_.end(), [](const Pose& x, const Pose& y) { return x.id < y.id; }))
        std::sort(poses_.begin(), poses_.end(), [](const Pose& x, const Pose& y) { return x.id < y.id; });

    // Sweep along the axis the shapes spread over more (the road is tall), so only neighbours are
    // tested; the sweep runs over compact bounds and looks at a shape itself only for a candidate.
    const bool alongY = hiY - loY > hiX - loX;
    spans_.clear();
    for (size_t i = 0; i < placed_.size(); ++i) {
        const Placed& p = placed_[i];
        spans_.push_back(alongY ? Span{p.sMinY, p.sMaxY, p.sMinX, p.sMaxX, static_cast<uint32_t>(i)}
                                : Span{p.sMinX, p.sMaxX, p.sMinY, p.sMaxY, static_cast<uint32_t>(i)});
    }
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    touches_.clear();
    for (size_t i = 0; i < spans_.size(); ++i) {
        const Span& sa = spans_[i];
        const Placed& a = placed_[sa.index];
        for (size_t j = i + 1; j < spans_.size() && spans_[j].lo <= sa.hi; ++j) {
            const Span& sb = spans_[j];
            if (sa.otherHi < sb.otherLo || sb.otherHi < sa.otherLo) continue;
            const Placed& b = placed_[sb.index];
            // Two shapes without behaviours (road edges against each other) never matter.
            if (!a.listens && !b.listens) continue;
            bool now = Overlap(a.now, b.now);
            if (!now && !TouchedOnTheWay(a, b)) continue;
            const bool aFirst = a.id < b.id;
            touches_.push_back({PairKey(a.id, b.id), aFirst ? a.node : b.node,
                                aFirst ? b.node : a.node, now});
        }
    }
    // The key orders pairs by the lower node id, then the higher: creation order, for a run that
    // repeats frame for frame. A touch begins unless the pair already overlapped at the last step.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    begins_.clear();
    next_.clear();
    size_t was = 0;
    for (const Touch& t : touches_) {
        while (was < overlapping_.size() && overlapping_[was] < t.key) ++was;
        if (t.now) next_.push_back(t.key);
        if (was < overlapping_.size() && overlapping_[was] == t.key) continue;
        begins_.push_back({t.a, t.b});
    }
    std::swap(overlapping_, next_);
    return begins_;
}

std::vector<PointHit> Physics::OverlapPoint(const std::vector<ShapeAt>& shapes, const Vec3& point) {
    std::vector<std::pair<float, PointHit>> hits;
    for (const ShapeAt& at : shapes)
        if (Contains(MakeBody(ExtentOf(at), at.centre, at.rotation * kDegToRad), {point.x, point.y}))
            hits.push_back({at.z, {at.node, at.shape}});
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<PointHit> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

}  // namespace platform
