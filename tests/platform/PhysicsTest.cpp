// Trigger contacts reported once per beginning to both nodes, along the whole way shapes move in
// a step, in creation order whatever the layout; interface shapes; and the point query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

using namespace platform;

namespace {

// Places trigger shapes in a World, moves them between calls to Step and compares the contacts
// that behaviours hear with the expected ones. A step judges movement and new overlaps against the
// step before it, so the motion tests settle the starting poses with one step before moving
// anything. Toucher keeps names and tags for readable checks, while Recorder writes id pairs into
// one shared list, which also shows the order across nodes. Sweep runs a table of single-step
// motions, and Broadphase checks random layouts against a plain test of every pair.
class Toucher : public Behaviour {
public:
    std::vector<std::string> heard;
    void OnTriggerEnter(const Contact& c) override { heard.push_back(c.other->name + "/" + c.tag); }
};

// The world is built from the catalog and the registry, so both are declared before it: members
// are initialised in declaration order and destroyed in reverse.
struct PhysicsTest : ::testing::Test {
    AssetCatalog assets;
    BehaviourRegistry registry;
    World w{assets, registry};
    // The position is the centre and wdt and h are full sizes, so a default box reaches 0.5 to
    // each side. Two of them touch once their centres are no more than 1 apart on both axes.
    SceneNode* Box(const std::string& name, const std::string& tag, float x, float y, float wdt = 1, float h = 1) {
        SceneNode* n = w.CreateNode(name);
        n->tag = tag;
        n->localPosition = {x, y, 0};
        n->shape = TriggerShape{};
        n->shape->size = {wdt, h};
        return n;
    }
};

}  // namespace

TEST_F(PhysicsTest, BeginOverlapIsReportedOnceToBothWithTheOthersTag) {
    SceneNode* car = Box("car", "Player", 0, 0);
    SceneNode* wall = Box("wall", "wall", 3, 0);
    auto* carB = w.AddBehaviour<Toucher>(car);
    auto* wallB = w.AddBehaviour<Toucher>(wall);
    w.Step(1.0 / 60);
    EXPECT_TRUE(carB->heard.empty());
    wall->localPosition.x = 0.9f;
    w.Step(1.0 / 60);
    w.Step(1.0 / 60);   // still overlapping: no second report
    ASSERT_EQ(carB->heard, std::vector<std::string>{"wall/wall"});
    ASSERT_EQ(wallB->heard, std::vector<std::string>{"car/Player"});
    // Leaving and touching again is a new beginning; so is re-enabling a shape.
    wall->localPosition.x = 5;
    // The separation has to be seen by a step of its own. Moving away and back between two steps
    // would leave the pair overlapping at both, with no new beginning.
    w.Step(1.0 / 60);
    wall->localPosition.x = 0.5f;
    w.Step(1.0 / 60);
    car->shape->enabled = false;
    w.Step(1.0 / 60);
    car->shape->enabled = true;
    w.Step(1.0 / 60);
    // The three are the first touch at 0.9, the return to 0.5 and the shape switched on again.
    EXPECT_EQ(carB->heard.size(), 3u);
}

TEST_F(PhysicsTest, DisabledShapesAndInactiveNodesNeverTouch) {
    SceneNode* car = Box("car", "Player", 0, 0);
    auto* carB = w.AddBehaviour<Toucher>(car);
    SceneNode* off = Box("off", "enemy", 0.2f, 0);
    off->shape->enabled = false;
    SceneNode* parent = w.CreateNode("hiddenParent");
    parent->SetActive(false);
    SceneNode* child = w.CreateNode("child", parent);   // active itself, but its parent is not
    child->shape = TriggerShape{};
    w.Step(1.0 / 60);
    EXPECT_TRUE(carB->heard.empty());
}

TEST_F(PhysicsTest, RotatedBoxesAndCirclesOverlapByTheirRealShapes) {
    SceneNode* a = Box("a", "", 0, 0, 2, 0.2f);
    auto* ab = w.AddBehaviour<Toucher>(a);
    // A thin bar turned by 90 degrees no longer reaches a box at x = 0.8.
    Box("b", "side", 0.8f, 0, 0.2f, 0.2f);
    // Turned before the first step, so the flat pose is never tested. Flat, the bar would reach x
    // = 1 and touch b, whose left edge is at 0.7; upright it reaches only 0.1.
    a->localRotation = 90;
    SceneNode* c = w.CreateNode("c");
    c->shape = TriggerShape{};
    c->shape->kind = TriggerShape::Kind::Circle;
    c->shape->radius = 0.3f;
    c->localPosition = {0.35f, 0.9f, 0};   // touches the turned bar's top end
    w.Step(1.0 / 60);
    EXPECT_EQ(ab->heard, std::vector<std::string>{"c/"});
}

TEST_F(PhysicsTest, PointQuerySkipsDisabledAndInactiveAndSortsNearestFirst) {
    SceneNode* back = Box("back", "", 0, 0, 2, 2);
    back->localPosition.z = 5;
    SceneNode* front = Box("front", "", 0, 0, 2, 2);
    front->localPosition.z = -1;
    SceneNode* disabled = Box("disabled", "", 0, 0, 2, 2);
    disabled->shape->enabled = false;
    SceneNode* inactive = Box("inactive", "", 0, 0, 2, 2);
    inactive->SetActive(false);
    Box("far", "", 3, 3);
    auto hits = w.OverlapPoint({0.5f, 0.5f, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, front);
    EXPECT_EQ(hits[1].node, back);
    EXPECT_TRUE(w.OverlapPoint({1.2f, 0, 0}).empty()) << "just outside the 2-unit box";
}

namespace {

// One step's motion of a moving shape past an obstacle, both boxes unless a radius is given.
struct SweepCase {
    const char* name;
    Vec3 obstacleFrom, obstacleTo;
    Vec2 obstacleSize;
    Vec3 moverFrom, moverTo;   // z is the rotation in degrees
    Vec2 moverSize;
    float moverRadius;         // > 0: the mover is a circle
    // Moved changes the pose in the ordinary way, and the two jumps also call MarkJump, on the
    // mover or on its parent. HiddenBetween spends one step with the shape off before the move.
    enum { Moved, Jumped, ParentJumped, HiddenBetween } how;
    size_t contacts;
};

// In the first row the wall covers x from 2.0 to 2.3. The car's right edge starts at 1.53 and its
// left edge ends at 2.37, so neither pose touches and only the way between them can find the wall.
// In the diagonal row the mover comes within 0.38 of the wall's centre line at y = 3.24, above the
// 2.95 at which the boxes would still meet.
const SweepCase kSweeps[] = {
    // The car at full tilt: x 1.3 to 2.6 in one frame leaps the map-one edge band (0.76 wide).
    {"a fast box crosses a thin wall", {2.15f, 0}, {2.15f, 0}, {0.3f, 22.6f}, {1.3f, -2.5f}, {2.6f, -2.5f},
     {0.46f, 0.9f}, 0, SweepCase::Moved, 1},
    {"the same move as a jump", {2.15f, 0}, {2.15f, 0}, {0.3f, 22.6f}, {1.3f, -2.5f}, {2.6f, -2.5f},
     {0.46f, 0.9f}, 0, SweepCase::Jumped, 0},
    {"a jump of the parent carries the child", {2.15f, 0}, {2.15f, 0}, {0.3f, 22.6f}, {1.3f, -2.5f},
     {2.6f, -2.5f}, {0.46f, 0.9f}, 0, SweepCase::ParentJumped, 0},
    {"a shape that was off comes back without a way", {2.15f, 0}, {2.15f, 0}, {0.3f, 22.6f}, {1.3f, -2.5f},
     {2.6f, -2.5f}, {0.46f, 0.9f}, 0, SweepCase::HiddenBetween, 0},
    // Bounds of the way overlap the wall, the way itself passes over its top end.
    {"a diagonal past the wall's end", {0, 0}, {0, 0}, {0.3f, 5}, {-2, 0}, {0, 4}, {0.46f, 0.9f}, 0,
     SweepCase::Moved, 0},
    {"a circle falls through a small box", {0, 0}, {0, 0}, {0.44f, 0.44f}, {0, 3}, {0, -3}, {}, 0.22f,
     SweepCase::Moved, 1},
    {"a turning bar sweeps over a box", {0.8f, 0.8f}, {0.8f, 0.8f}, {0.2f, 0.2f}, {0, 0, 0}, {0, 0, 90},
     {3, 0.1f}, 0, SweepCase::Moved, 1},
    {"two boxes swap places", {2, 0}, {-2, 0}, {0.5f, 0.5f}, {-2, 0}, {2, 0}, {0.5f, 0.5f}, 0,
     SweepCase::Moved, 1},
    {"an orb passes the car in a 100 ms frame", {0, -1.5f}, {0, -3.3f}, {0.44f, 0.44f}, {0, -2.5f},
     {0, -2.5f}, {0.46f, 0.9f}, 0, SweepCase::Moved, 1},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SweepCase. A failure then shows the case's name instead of the bytes of the struct.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class Sweep : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

}  // namespace

TEST_P(Sweep, AStepTestsTheWholeWayBothShapesWent) {
    const SweepCase& c = GetParam();
    SceneNode* parent = w.CreateNode("parent");
    SceneNode* mover = w.CreateNode("mover", parent);
    mover->shape = TriggerShape{};
    if (c.moverRadius > 0) {
        mover->shape->kind = TriggerShape::Kind::Circle;
        mover->shape->radius = c.moverRadius;
    }
    mover->shape->size = c.moverSize;
    mover->localPosition = {c.moverFrom.x, c.moverFrom.y, 0};
    mover->localRotation = c.moverFrom.z;
    auto* heard = w.AddBehaviour<Toucher>(mover);
    SceneNode* obstacle = Box("obstacle", "wall", c.obstacleFrom.x, c.obstacleFrom.y, c.obstacleSize.x, c.obstacleSize.y);
    // Gives the world the starting poses; without them the next step would have no way to test.
    w.Step(1.0 / 60);
    ASSERT_TRUE(heard->heard.empty()) << "the shapes overlap before the move";
    if (c.how == SweepCase::HiddenBetween) {
        // A whole step passes with the shape off, so the pose from before it no longer counts. The
        // shape is on again before the move, which leaves only the end pose to be tested.
        mover->shape->enabled = false;
        w.Step(1.0 / 60);
        mover->shape->enabled = true;
    }
    obstacle->localPosition = {c.obstacleTo.x, c.obstacleTo.y, 0};
    if (c.how == SweepCase::ParentJumped) {
        // The parent stands at the origin, so shifting it by the difference brings the child to
        // the same end point as moving the child itself. The z of the table's vectors holds
        // degrees, not depth, and is cleared.
        parent->localPosition = c.moverTo - c.moverFrom;
        parent->localPosition.z = 0;
        parent->MarkJump();
    } else {
        mover->localPosition = {c.moverTo.x, c.moverTo.y, 0};
        mover->localRotation = c.moverTo.z;
        if (c.how == SweepCase::Jumped) mover->MarkJump();
    }
    w.Step(1.0 / 60);
    w.Step(1.0 / 60);   // nothing moves: nothing more begins
    EXPECT_EQ(heard->heard.size(), c.contacts);
}

INSTANTIATE_TEST_SUITE_P(Ways, Sweep, ::testing::ValuesIn(kSweeps), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold only letters, digits and underscores, so "the wall's end" becomes
    // "the_wall_s_end". The cast is needed because isalnum is undefined for negative char values.
    for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

TEST_F(PhysicsTest, AShapeCrossingSeveralInOneStepHearsEachOnceInCreationOrder) {
    Box("w1", "wall", -1, 0, 0.2f, 3);
    Box("w2", "wall", 0, 0, 0.2f, 3);
    Box("w3", "wall", 1, 0, 0.2f, 3);
    SceneNode* mover = Box("mover", "car", -3, 0, 0.3f, 0.3f);
    auto* heard = w.AddBehaviour<Toucher>(mover);
    w.Step(1.0 / 60);
    mover->localPosition.x = 3;
    w.Step(1.0 / 60);
    // Moves on from w3, whose right edge is at 1.1, so this step must add nothing to the three
    // contacts.
    mover->localPosition.x = 4;
    w.Step(1.0 / 60);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"w1/wall", "w2/wall", "w3/wall"}));
}

TEST_F(PhysicsTest, InterfaceShapesAnswerPointQueriesButTouchNothing) {
    SceneNode* button = Box("continueBt", "", 0, 0, 2.6f, 0.7f);
    button->shape->queryOnly = true;
    auto* buttonHeard = w.AddBehaviour<Toucher>(button);
    SceneNode* can = Box("can", "petrol", 0, 0, 0.42f, 0.48f);
    auto* canHeard = w.AddBehaviour<Toucher>(can);
    w.Step(1.0 / 60);
    can->localPosition.x = 0.5f;
    w.Step(1.0 / 60);
    EXPECT_TRUE(buttonHeard->heard.empty());
    EXPECT_TRUE(canHeard->heard.empty());
    auto hits = w.OverlapPoint({-1, 0, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, button);
}

// Physics needs no World: it works on the shapes it is handed, and the flags the World sets on them
// (put there rather than moved, has behaviours to tell) decide what it reports.
TEST(PhysicsAlone, TheShapesItIsHandedAndTheirFlagsDecideTheContacts) {
    struct Case {
        const char* name;
        bool jumped, aListens, bListens;
        size_t begins;
    };
    const Case cases[] = {
        {"moved across", false, true, false, 1},
        {"put across", true, true, false, 0},
        {"neither has behaviours", false, false, false, 0},
        {"only the other has behaviours", false, false, true, 1},
    };
    SceneNode* a = reinterpret_cast<SceneNode*>(0x10);   // physics only hands these back
    SceneNode* b = reinterpret_cast<SceneNode*>(0x20);
    TriggerShape wall;
    wall.size = {0.2f, 3};
    TriggerShape car;
    car.size = {0.3f, 0.3f};
    for (const Case& c : cases) {
        Physics physics;
        auto shapes = [&](float carX, bool jumped) {
            return std::vector<ShapeAt>{{b, 1, &wall, {0, 0}, 0, {1, 1}, 0, false, c.bListens},
                                        {a, 2, &car, {carX, 0}, 0, {1, 1}, 0, jumped, c.aListens}};
        };
        EXPECT_TRUE(physics.Step(shapes(-3, false)).empty()) << c.name;
        const std::vector<ContactBegin> begins = physics.Step(shapes(3, c.jumped));
        ASSERT_EQ(begins.size(), c.begins) << c.name;
        if (c.begins) {
            EXPECT_EQ(begins[0].a, b) << c.name << ": the lower id first";
            EXPECT_EQ(begins[0].b, a) << c.name;
        }
    }
}

namespace {

// Records every contact of its node, in the order they arrive, into a shared list.
class Recorder : public Behaviour {
public:
    // Has to be set before the first step that can bring a contact, as the handler dereferences it
    // without a test.
    std::vector<std::pair<uint64_t, uint64_t>>* log = nullptr;
    void OnTriggerEnter(const Contact& c) override { log->push_back({node().id(), c.other->id()}); }
};

struct Layout {
    const char* name;
    float halfX, halfY;   // the area the shapes are spread over
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class Broadphase : public PhysicsTest, public ::testing::WithParamInterface<Layout> {};

// Axis-aligned boxes and circles: overlap worked out here the plain way, for every pair.
struct Plain {
    bool circle;
    float x, y, hx, hy;   // a circle has hx = hy = radius
};

// Shapes that just touch count as overlapping. For a circle and a box, the centre is clamped into
// the box to find the box's nearest point, and squared distances are compared: a circle of radius
// 1 at 0 and a box from 0.8 to 3.2 give 0.64 against 1, an overlap.
bool PlainOverlap(const Plain& a, const Plain& b) {
    if (a.circle && b.circle) {
        float dx = a.x - b.x, dy = a.y - b.y, r = a.hx + b.hx;
        return dx * dx + dy * dy <= r * r;
    }
    if (a.circle || b.circle) {
        const Plain& c = a.circle ? a : b;
        const Plain& q = a.circle ? b : a;
        float px = std::clamp(c.x, q.x - q.hx, q.x + q.hx), py = std::clamp(c.y, q.y - q.hy, q.y + q.hy);
        return (px - c.x) * (px - c.x) + (py - c.y) * (py - c.y) <= c.hx * c.hx;
    }
    return std::fabs(a.x - b.x) <= a.hx + b.hx && std::fabs(a.y - b.y) <= a.hy + b.hy;
}

}  // namespace

// Whichever way the shapes spread, the contacts and their order are those of testing every pair.
TEST_P(Broadphase, FindsWhatTestingEveryPairFindsInTheSameOrder) {
    const Layout& layout = GetParam();
    // A fixed seed gives the same layouts on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<std::pair<uint64_t, uint64_t>> log, expected;
    std::vector<SceneNode*> nodes;
    std::vector<bool> listens;
    for (int i = 0; i < 150; ++i) {
        SceneNode* n = Box("n" + std::to_string(i), "t", uni(-layout.halfX, layout.halfX),
                           uni(-layout.halfY, layout.halfY), uni(0.2f, 1.5f), uni(0.2f, 1.5f));
        if (i % 4 == 3) {
            n->shape->kind = TriggerShape::Kind::Circle;
            n->shape->radius = uni(0.2f, 0.8f);
        }
        // Every third node stays silent, beginning with node 0. Two silent nodes, such as 0 and 3,
        // may overlap without anything being expected.
        listens.push_back(i % 3 != 0);
        if (listens.back()) w.AddBehaviour<Recorder>(n)->log = &log;
        nodes.push_back(n);
    }
    // Local positions serve as world positions here because the nodes have no parent, and the box
    // test holds because none is rotated.
    auto plain = [&](const SceneNode* n) {
        const TriggerShape& s = *n->shape;
        bool circle = s.kind == TriggerShape::Kind::Circle;
        return Plain{circle, n->localPosition.x, n->localPosition.y, circle ? s.radius : s.size.x / 2,
                     circle ? s.radius : s.size.y / 2};
    };
    // Nothing counts as touching before the first step, so pairs that overlap from the start are
    // expected as beginnings in step 0.
    std::vector<std::vector<bool>> before(nodes.size(), std::vector<bool>(nodes.size(), false));
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        log.clear();
        expected.clear();
        w.Step(1.0 / 60);
        // Walking the pairs by creation index fixes the expected order: the earlier node's pairs
        // come first, and within a pair the earlier node hears first. The comparison below checks
        // this order as well as the contents.
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                bool now = PlainOverlap(plain(nodes[i]), plain(nodes[j]));
                if (now && !before[i][j] && (listens[i] || listens[j])) {
                    if (listens[i]) expected.push_back({nodes[i]->id(), nodes[j]->id()});
                    if (listens[j]) expected.push_back({nodes[j]->id(), nodes[i]->id()});
                }
                // Kept for silent and separated pairs too, so a pair that parts and meets again
                // counts as a new beginning.
                before[i][j] = now;
            }
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(expected.empty()) << "a layout where nothing begins tests nothing";
        // Small moves, well under any shape's width: the contacts are those of the poses alone.
        for (SceneNode* n : nodes) n->localPosition += Vec3{uni(-0.09f, 0.09f), uni(-0.09f, 0.09f), 0};
    }
}

// The numbers are half extents: "wide" spreads the 150 shapes over 60 by 3 units, "tall" over 4 by
// 60, and "crowded" packs them into 6 by 6. Neither axis alone separates the shapes well in all
// three. The names become test names unchanged, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Spreads, Broadphase,
                         ::testing::Values(Layout{"wide", 30, 1.5f}, Layout{"tall", 2, 30},
                                           Layout{"crowded", 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
