// Trigger contacts reported once per beginning to both nodes, and the point query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

using namespace platform;

namespace {

class Toucher : public Behaviour {
public:
    std::vector<std::string> heard;
    void OnTriggerEnter(const Contact& c) override { heard.push_back(c.other->name + "/" + c.tag); }
};

struct PhysicsTest : ::testing::Test {
    AssetCatalog assets;
    BehaviourRegistry registry;
    World w{assets, registry};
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
    w.Step(1.0 / 60);
    wall->localPosition.x = 0.5f;
    w.Step(1.0 / 60);
    car->shape->enabled = false;
    w.Step(1.0 / 60);
    car->shape->enabled = true;
    w.Step(1.0 / 60);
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
    auto hits = w.physics().OverlapPoint(w, {0.5f, 0.5f, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, front);
    EXPECT_EQ(hits[1].node, back);
    EXPECT_TRUE(w.physics().OverlapPoint(w, {1.2f, 0, 0}).empty()) << "just outside the 2-unit box";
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
    auto hits = w.physics().OverlapPoint(w, {-1, 0, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, button);
}
