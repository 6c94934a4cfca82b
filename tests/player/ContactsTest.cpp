// What the car does when it touches a road edge, a truck, a petrol can, a traffic car or an orb.
#include "player/CarFixture.h"
#include "traffic/EnemyController1.h"
#include "traffic/PickupControllers.h"

namespace rb::test {
namespace {

// Indexes into car->audio, in the order the fixture's clips array adds the sounds: kBrake is 5,
// the "brake" clip. Reordering that array means reordering this list.
enum { kCount1, kCount2, kRun, kPetrol, kImpact, kBrake, kJingle };

class Contacts : public CarFixture {
protected:
    // A node with a box shape and a tag where the car is (offset sideways by dx); the contact
    // begins in the next frame's physics step.
    platform::SceneNode* Put(const char* name, const char* tag, float dx = 0) {
        platform::SceneNode* n = w.CreateNode(name);
        n->tag = tag;
        // The car's position is copied at the call, so a test that moves the car must do so before
        // calling Put.
        n->localPosition = car->localPosition + platform::Vec3(dx, 0, 0);
        n->shape = platform::TriggerShape{};
        n->shape->size = {0.5f, 0.9f};
        return n;
    }
    template <class T>
    T* PutBehaviour(const char* name, const char* tag, float dx = 0) {
        return w.AddBehaviour<T>(Put(name, tag, dx));
    }
    // The car straight at full speed, the traffic standing still on screen.
    void Drive() {
        RunToFullSpeed();
        // Equal speeds keep a placed node over the car until a contact changes the car's speed;
        // from then on the traffic moves against it.
        CarParams::ENEMY_SPEED = CarParams::MAX_SPEED;
    }
};

// The wall goes after 1.5 s, before the car's shape returns at 2.5 s, so the car cannot hit it
// twice. Starting at x 0.6 makes the return to x 0 visible.
TEST_F(Contacts, CrashHidesTheCarForTwoAndAHalfSecondsThenRampsFromXZero) {
    Drive();
    car->localPosition.x = 0.6f;
    GameParams::seconds = 50;
    w.Destroy(Put("wall", "wall"), 1.5f);
    t.Frame();
    double crashAt = Now();
    EXPECT_EQ(GameParams::seconds, 45);
    EXPECT_EQ(timeText->text->text, "045");
    EXPECT_TRUE(GameParams::playerHasCrash);
    EXPECT_EQ(CarParams::speed, 0);
    EXPECT_FALSE(car->sprite->enabled);
    EXPECT_FALSE(shadow->sprite->enabled);
    EXPECT_FALSE(car->shape->enabled);
    EXPECT_EQ(Sound(kRun).state(), platform::AudioSource::State::Paused);
    ASSERT_EQ(Count("boom"), 1);
    EXPECT_FLOAT_EQ(w.FindNodes("boom", false)[0]->localPosition.x, 0.6f);

    // Stops one frame before the car returns: the limit is 2.475 s after the crash, which frame
    // 148 (2.467) misses and frame 149 (2.483) passes. The next frame is the one at 2.5 s, and the
    // half frame of slack absorbs rounding.
    RunUntil([&] { return Now() >= crashAt + 2.5 - 1.5 * kFrame; });
    EXPECT_FALSE(car->sprite->enabled) << "still hidden just before 2.5 s";
    t.Frame();
    EXPECT_TRUE(car->sprite->enabled);
    EXPECT_TRUE(car->shape->enabled);
    EXPECT_EQ(car->localPosition.x, 0);
    EXPECT_FLOAT_EQ(car->localPosition.y, -2.5f);
    EXPECT_EQ(car->localRotation, 0);
    EXPECT_TRUE(Sound(kRun).isPlaying());

    // Counted from the crash: 2.5 s hidden plus the 5 s ramp.
    double full = RunUntil([] { return CarParams::speed == CarParams::MAX_SPEED; }) - crashAt;
    EXPECT_NEAR(full, 7.5, 2 * kFrame);
}

// A crash costs 5 units, so 3 would become -2 without the clamp. The tag "struck_2" has to lead to
// the same crash as "wall".
TEST_F(Contacts, CrashNeverTakesFuelBelowZeroAndTrucksCrashToo) {
    Drive();
    GameParams::seconds = 3;
    w.Destroy(Put("truck", "struck_2"), 0.5f);
    t.Frame();
    EXPECT_EQ(GameParams::seconds, 0);
    EXPECT_EQ(timeText->text->text, "000");
}

// Both contacts begin in one physics step. If the second counted as well, the fuel would be 40
// instead of 45 and there would be two explosions.
TEST_F(Contacts, AWallAndATruckAtOnceAreOneCrash) {
    Drive();
    GameParams::seconds = 50;
    w.Destroy(Put("wall", "wall"), 0.5f);
    w.Destroy(Put("truck", "struck_1"), 0.5f);
    t.Frame();
    EXPECT_EQ(GameParams::seconds, 45);
    EXPECT_EQ(Count("boom"), 1);
    // 2.6 s passes the return at 2.5 s, and 5.1 s more passes the end of the ramp at 7.5 s. A
    // second crash sequence still running would show up in either check.
    t.RunFor(2.6);
    EXPECT_TRUE(car->sprite->enabled);
    t.RunFor(5.1);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED);
}

TEST_F(Contacts, ACanTouchedInTheCrashStepStillPaysButABumpThenDoesNothing) {
    Drive();
    GameParams::seconds = 50;
    w.Destroy(Put("wall", "wall"), 0.5f);
    PutBehaviour<PetrolController>("petrolCan", "petrol", 0.1f);
    PutBehaviour<EnemyController1>("carNormalA", "enemy_normal", -0.1f);
    t.Frame();
    EXPECT_EQ(GameParams::seconds, 52) << "5 off for the crash, 7 on for the can";
    EXPECT_EQ(GameParams::score, 1000);
    EXPECT_EQ(Count("petrolCan"), 0);
    EXPECT_EQ(Count("boom"), 1);
    EXPECT_EQ(CarParams::speed, 0) << "a bump in the crash's step starts no skid on the wrecked car";
    EXPECT_FALSE(pc->isImpact);
}

// Starting at 98 shows that fuel is not capped at the initial 100: 98 + 7 gives 105.
TEST_F(Contacts, PetrolAddsSevenUnitsAThousandPointsAndShowsTheNotice) {
    Drive();
    GameParams::seconds = 98;
    auto* can = PutBehaviour<PetrolController>("petrolCan", "petrol", 0.1f);
    // A copy taken before the frame, because the can is gone once the contact has been handled.
    platform::Vec3 at = can->node().localPosition;
    t.Frame();
    EXPECT_EQ(GameParams::seconds, 105);
    EXPECT_EQ(timeText->text->text, "105");
    EXPECT_EQ(GameParams::score, 1000);
    EXPECT_EQ(scoreText->text->text, "001000");
    EXPECT_TRUE(Sound(kPetrol).isPlaying());
    EXPECT_TRUE(petrolText->activeSelf());
    EXPECT_FLOAT_EQ(petrolText->localPosition.x, at.x);
    EXPECT_EQ(petrolText->localPosition.z, -3);
    EXPECT_EQ(Count("petrolCan"), 0) << "the can removes itself on the same contact";
    t.RunFor(0.3);
    EXPECT_FALSE(petrolText->activeSelf());
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED) << "petrol does not skid the car";
}

// One layout of the two cars and the direction expected from it; equal x counts as the traffic
// being on the right.
struct BumpCase {
    float dx;         // other node's x minus the car's
    float side;       // s: +1 pushes the car left and the other right
};

class BumpSide : public Contacts, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(BumpSide, SkidsAwayFromTheOtherCarAndPushesIt) {
    const BumpCase& c = GetParam();
    Drive();
    const float s = c.side;
    // Off centre, so that the side must come from the two cars' relative positions: with dx -0.3
    // the traffic is at x -0.1, with dx 0.3 at 0.5.
    car->localPosition.x = 0.2f;
    auto* enemy = PutBehaviour<EnemyController1>("traffic", "enemy_normal", c.dx);
    // A car far off to one side scrolls the same way and is never bumped.
    auto* control = PutBehaviour<EnemyController1>("control", "enemy_normal", 10);
    // The offset before the bump. Subtracting it and the control car's movement later leaves only
    // the push, as the slowed player car makes both traffic cars scroll.
    platform::Vec3 offset = enemy->node().localPosition - control->node().localPosition;
    t.Frame();
    EXPECT_TRUE(enemy->inImpact());
    EXPECT_TRUE(pc->isImpact);
    EXPECT_EQ(car->localRotation, -30 * s);
    EXPECT_FLOAT_EQ(CarParams::speed, CarParams::MAX_SPEED * 0.65f);
    EXPECT_EQ(speedText->text->text, "260 km/h");
    EXPECT_EQ(Sound(kImpact).startSerial(), 1u);
    EXPECT_EQ(Sound(kBrake).state(), platform::AudioSource::State::Delayed);

    // The slide takes half a second; the extra frame makes sure its last step has run. For side 1
    // the car goes from 0.2 to -0.65.
    t.RunFor(0.5 + kFrame);
    EXPECT_FLOAT_EQ(car->localPosition.x, 0.2f - 0.85f * s);
    EXPECT_FALSE(pc->isImpact);
    EXPECT_EQ(car->localRotation, 0);
    // The push: about 0.7 sideways and forwards over the half second (beyond the scroll both cars share).
    platform::Vec3 moved = enemy->node().localPosition - control->node().localPosition - offset;
    EXPECT_NEAR(moved.x, 0.7f * s, 0.03f);
    EXPECT_NEAR(moved.y, 0.7f, 0.03f);

    // The second half second is the recovery, in which speed climbs from 0.65 of the maximum back
    // to full.
    t.RunFor(0.5 + kFrame);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED);
    EXPECT_EQ(speedText->text->text, "400 km/h");

    // The same car again has no effect.
    pc->OnTriggerEnter({&enemy->node(), enemy->node().tag});
    // The handler was called directly, without a physics step, so this checks that a car already
    // bumped cannot start a second skid.
    EXPECT_FALSE(pc->isImpact);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED);
}

INSTANTIATE_TEST_SUITE_P(Sides, BumpSide,
                         ::testing::Values(BumpCase{0, 1},        // equal x: car left, traffic right
                                           BumpCase{0.3f, 1},     // traffic to the right
                                           BumpCase{-0.3f, -1})); // traffic to the left

// The orb is 0.2 to the right, so the car turns and slides left as it does for traffic on that
// side.
TEST_F(Contacts, OrbSkidsTheCarWithoutImpactSoundOrPush) {
    Drive();
    auto* orb = PutBehaviour<OrbController>("orb", "orb", 0.2f);
    float orbX = orb->node().localPosition.x;
    t.Frame();
    EXPECT_TRUE(orb->inImpact());
    EXPECT_EQ(car->localRotation, -30);
    EXPECT_FLOAT_EQ(CarParams::speed, CarParams::MAX_SPEED * 0.65f);
    EXPECT_EQ(Sound(kImpact).startSerial(), 0u);
    EXPECT_EQ(Sound(kBrake).state(), platform::AudioSource::State::Delayed);
    t.RunFor(0.1);
    // Only x is compared, since the orb may still scroll along y while the car is slowed.
    EXPECT_EQ(orb->node().localPosition.x, orbX) << "nothing pushes an orb";
    EXPECT_EQ(Count("orb"), 1) << "an orb stays on the road";
    t.RunFor(0.5);
    EXPECT_FLOAT_EQ(car->localPosition.x, -0.85f);
}

TEST_F(Contacts, SkidDuringTheStartRampRaisesSpeedAndBothEndAtFullSpeed) {
    GameParams::sound = false;
    t.Frame();
    RunUntil([] { return CarParams::speed > 0; });
    t.RunFor(1);   // about 3.6 of 18 into the ramp
    // The skid sets 0.65 x 18 = 11.7, which is a rise only while the ramp is still below that
    // value.
    ASSERT_LT(CarParams::speed, CarParams::MAX_SPEED * 0.65f);
    CarParams::ENEMY_SPEED = CarParams::speed;
    auto* enemy = PutBehaviour<EnemyController1>("traffic", "enemy_normal");
    pc->OnTriggerEnter({&enemy->node(), enemy->node().tag});
    EXPECT_FLOAT_EQ(CarParams::speed, CarParams::MAX_SPEED * 0.65f) << "at once, above the ramp's value";
    // From then on both write the speed every frame; the ramp, started first, writes last.
    t.RunFor(0.75);
    EXPECT_GT(CarParams::speed, 0);
    EXPECT_LT(CarParams::speed, CarParams::MAX_SPEED);
    // The ramp has now had 1 + 0.75 + 3.5 = 5.25 s, past its 5 s, and the skid ended long before.
    t.RunFor(3.5);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED) << "once both have ended";
    EXPECT_EQ(speedText->text->text, "400 km/h");
}

// The crash comes about 0.12 s after the bump, inside the half-second slide, so the skid and the
// crash sequence run together. The skid must not bring back speed while the car is hidden.
TEST_F(Contacts, CrashDuringASkidKeepsSpeedAtZeroAndRebuildsAtXZero) {
    Drive();
    car->localPosition.x = 0.4f;
    PutBehaviour<EnemyController1>("traffic", "enemy_normal", 0.1f);
    t.Frame();
    double bumpAt = Now();
    t.RunFor(0.1);
    w.Destroy(Put("wall", "wall"), 0.5f);
    t.Frame();
    EXPECT_EQ(CarParams::speed, 0);
    // 0.7 s is after the slide's end at 0.5 s and within what would be the recovery, the time when
    // a wrong speed would appear.
    RunUntil([&] { return Now() >= bumpAt + 0.7; });
    EXPECT_FLOAT_EQ(car->localPosition.x, 0.4f - 0.85f) << "the slide completes on the hidden car";
    EXPECT_EQ(CarParams::speed, 0) << "the skid's recovery ends at once";
    EXPECT_FALSE(car->sprite->enabled);
    // This reaches about 2.7 s after the bump, just past the car's return at about 2.62 s. The
    // ramp then ends near 7.62 s, before the last check at about 7.8 s.
    t.RunFor(2.0);
    EXPECT_TRUE(car->sprite->enabled);
    EXPECT_EQ(car->localPosition.x, 0);
    t.RunFor(5.1);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED);
}

// The setting is turned off before the first frame, so the start sequence is silent too and the
// serials can be expected to stay at zero for the whole run.
TEST_F(Contacts, SoundOffPlaysNothingAndLeavesTheEngineOffAfterACrash) {
    GameParams::sound = false;
    Drive();
    PutBehaviour<EnemyController1>("traffic", "enemy_normal");
    t.Frame();
    // Lets the skid and its recovery, 1 s together, finish before the crash; the 3 s after the
    // crash then include the car's return, where the engine would start again.
    t.RunFor(1.1);
    w.Destroy(Put("wall", "wall"), 0.5f);
    t.Frame();
    t.RunFor(3);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Sound(i).startSerial(), 0u) << "sound " << i;
    // Stopped instead of Delayed: with sound off, the brake is not even left waiting for a later
    // start.
    EXPECT_EQ(Sound(kBrake).state(), platform::AudioSource::State::Stopped);
}

}  // namespace
}  // namespace rb::test
