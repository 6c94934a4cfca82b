// On the real race road: a hard tilt or a long frame moves the car further in one frame than the
// map-one edge band is wide (0.76), and a long frame moves an orb past the car; the contact still
// happens.
#include "player/CarFixture.h"
#include "race/GameController.h"
#include "traffic/EnemyController1.h"

namespace rb::test {
namespace {

class FastMotion : public ::testing::Test {
protected:
    TestWorld t;
    platform::SceneNode* car = nullptr;
    PlayerController* pc = nullptr;
    GameController* gc = nullptr;

    void SetUp() override {
        ResetProcessState();
        t.world.time().setTimeScale(1);
        ASSERT_TRUE(t.Load(GameParams::GAME_SCENE));
        gc = t.world.FindBehaviour<GameController>();
        ASSERT_NE(gc, nullptr);
        car = gc->player.get();
        ASSERT_NE(car, nullptr);
        pc = car->GetBehaviour<PlayerController>();
        // The road and the traffic stand still without the controller's car; the car itself
        // steers as at full speed (its start sequence is a second away from writing the speed).
        gc->player = {};
        t.Frame();
        CarParams::speed = CarParams::MAX_SPEED;
    }
    void TearDown() override { ResetProcessState(); }

    bool Crashed() const { return GameParams::playerHasCrash && !car->shape->enabled; }
};

TEST_F(FastMotion, TiltingTwoPointSixGForTwoFramesCrashesIntoTheEdge) {
    GameParams::controlType = GameParams::TILT;
    t.world.input().accelX = 2.6f;
    t.Frames(2);
    t.world.input().accelX = 0;
    t.Frame();   // the physics step after the second move
    EXPECT_TRUE(Crashed()) << "the car went from x 0 to " << car->localPosition.x << " without touching the edge";
    EXPECT_EQ(GameParams::seconds, 95);
}

TEST_F(FastMotion, ALongFrameOnAHeldFingerCrashesIntoTheEdge) {
    GameParams::controlType = GameParams::TOUCH;
    car->localPosition.x = 1.7f;   // just inside the right edge band
    t.Frame();
    ASSERT_FALSE(Crashed());
    auto& in = t.world.input();
    in.pointerHeld = true;
    in.pointer = {static_cast<float>(t.world.camera().screenWidth) - 10, 1500};
    t.Frame(1.0 / 3);   // 0.93 to the right, over the whole band
    in.pointerHeld = false;
    t.Frame();
    EXPECT_TRUE(Crashed()) << "the car went to x " << car->localPosition.x << " without touching the edge";
}

TEST_F(FastMotion, AnOrbIsMetInA100MillisecondFrame) {
    ASSERT_GE(gc->enemys.size(), 10u);
    const platform::NodeTemplate* orbTemplate = gc->enemys[9].get();
    ASSERT_NE(orbTemplate, nullptr);
    // Clear above the car (the pair overlaps within 0.67 in y); the long frame takes it 1.8 down,
    // clear below the car.
    platform::SceneNode* orb = t.world.Instantiate(*orbTemplate, car->localPosition + platform::Vec3(0, 1.2f, 0));
    platform::NodeRef orbRef = orb;
    t.Frame();
    ASSERT_FALSE(pc->isImpact);
    t.Frame(0.1);
    t.Frame();
    ASSERT_NE(orbRef.get(), nullptr);
    EXPECT_LT(orb->localPosition.y, car->localPosition.y - 0.67f) << "the orb has not passed the car";
    EXPECT_TRUE(pc->isImpact) << "the orb skids the car";
    EXPECT_TRUE(orb->GetBehaviour<EnemyController1>()->inImpact());
}

}  // namespace
}  // namespace rb::test
