// The base traffic rules: scoring once, leaving the play area, the contact rules by tag, the
// pickups and the explosion.
#include "platform/behaviours/SpriteAnimator.h"
#include "traffic/BoomController.h"
#include "traffic/PickupControllers.h"
#include "traffic/TrafficFixture.h"

namespace rb::test {
namespace {

using Traffic = TrafficFixture;

// Puts single road objects into a world where nothing scrolls until a test sets a speed, then
// reads the outcome from node counts by name and from the shared score. Contacts are not produced
// by overlap: Touch calls the trigger handler directly, and a frame is run before the nodes are
// counted. Tests that check points begin with ScoringPlayer, which gives the player node a car
// behaviour to receive them. That helper also runs a frame and sets both speeds to 0, so traffic
// and speeds have to be set up after it.
TEST_F(Traffic, ScoresFiftyOnceAtTheLineAndAWallAfterwardsPaysNoMore) {
    ScoringPlayer();
    auto* car = Spawn<EnemyController1>("car", "enemy_normal", 0, CarParams::Y_TO_ADD_SCORE);
    t.Frame();
    EXPECT_EQ(GameParams::score, 50);
    t.Frame();
    EXPECT_EQ(GameParams::score, 50);
    Touch(car, Other("wall"));
    t.Frame();
    EXPECT_EQ(Count("car"), 0);
    EXPECT_EQ(Count("boom"), 1);
    EXPECT_EQ(GameParams::score, 50);
}

TEST_F(Traffic, ACarWithoutAPlayerScoresNothingAndStillExplodes) {
    ScoringPlayer();
    // The false argument hands Referrer a null player. The player node itself can take points
    // here, so the score of 0 is due to the car's missing link to it.
    auto* car = Spawn<EnemyController4>("car", "enemy_normal", 0, 0, false);
    Touch(car, Other("struck_1"));
    t.Frame();
    EXPECT_EQ(Count("car"), 0);
    EXPECT_EQ(GameParams::score, 0);
}

// One starting height, whether the car is gone after two frames, and the points paid by then.
struct EdgeCase {
    float y;
    bool removed;
    int score;
};

class PlayArea : public TrafficFixture, public ::testing::WithParamInterface<EdgeCase> {};

// Both speeds are 0, so the car is judged at exactly the given height. At -6.5 it has to pay its
// 50 points and also disappear, which fails if removal comes before scoring.
TEST_P(PlayArea, RemovedAtBothLimitsScoringComesFirst) {
    ScoringPlayer();
    Spawn<EnemyController1>("car", "enemy_normal", 0, GetParam().y);
    t.Frame();
    t.Frame();
    EXPECT_EQ(Count("car"), GetParam().removed ? 0 : 1);
    EXPECT_EQ(GameParams::score, GetParam().score);
}

// Both limits are inclusive: -6.5 and 10 remove the car, while 0.01 further inside keeps it. The
// upper limit pays nothing.
INSTANTIATE_TEST_SUITE_P(Limits, PlayArea,
                         ::testing::Values(EdgeCase{-6.5f, true, 50}, EdgeCase{-6.49f, false, 50},
                                           EdgeCase{10, true, 0}, EdgeCase{9.99f, false, 0}));

TEST_F(Traffic, OfTwoCarsTouchingOnlyTheLowerBlowsUp) {
    auto* low = Spawn<EnemyController1>("low", "enemy_normal", 0, 1);
    auto* high = Spawn<EnemyController1>("high", "enemy_hard", 0, 1.5f);
    auto* level = Spawn<EnemyController1>("level", "enemy_hard", 1, 1.5f);
    // Each contact is reported to both cars, so each decides for itself. At 1 against 1.5 only the
    // lower one explodes; at 1.5 against 1.5 neither counts as lower and both stay.
    Touch(low, &high->node());
    Touch(high, &low->node());
    Touch(high, &level->node());
    Touch(level, &high->node());
    for (const char* tag : {"petrol", "orb", "Player"}) Touch(level, Other(tag));
    t.Frame();
    EXPECT_EQ(Count("low"), 0);
    EXPECT_EQ(Count("high"), 1);
    EXPECT_EQ(Count("level"), 1);
    EXPECT_EQ(Count("boom"), 1);
}

TEST_F(Traffic, TwoContactsInOneFrameMakeOneExplosion) {
    auto* car = Spawn<EnemyController1>("car", "enemy_normal", 0, 1);
    Touch(car, Other("wall"));
    // The second contact arrives before any frame has run, when the first has already doomed the
    // car, and must not add another explosion.
    Touch(car, Other("struck_1"));
    t.Frame();
    EXPECT_EQ(Count("boom"), 1);
}

TEST_F(Traffic, DuringTheStartSequenceTrafficAndPetrolClimbWhileOrbsAndTheStartBoxStandStill) {
    ScoringPlayer();
    // This has to follow ScoringPlayer, which would set the speed back to 0.
    CarParams::ENEMY_SPEED = 12;
    // With the player's speed at 0 traffic climbs at 12 units per second: 9 + 12 x 0.2 = 11.4,
    // which is past the removal limit of 10.
    Spawn<EnemyController1>("car", "enemy_normal", 0, 9);
    Spawn<PetrolController>("can", "petrol", 0, 9);
    auto* orb = Spawn<OrbController>("orb", "orb", 0, 2);
    auto* box = Spawn<StartBoxController>("box", "", 0, -1.75f);
    t.RunFor(0.2);
    EXPECT_EQ(Count("car"), 0);
    EXPECT_EQ(Count("can"), 0);
    EXPECT_EQ(orb->node().localPosition.y, 2);
    EXPECT_EQ(box->node().localPosition.y, -1.75f);
    EXPECT_EQ(GameParams::score, 0);
    // Once the car drives, both lie still on the road and scroll at its speed.
    CarParams::speed = 6;
    t.RunFor(0.5);
    // Half a second at speed 6 scrolls 3 units: the orb goes from 2 to -1 and the box from -1.75
    // to -4.75. The traffic speed of 12 is still set and must not affect them.
    EXPECT_NEAR(orb->node().localPosition.y, -1, 0.01f);
    EXPECT_NEAR(box->node().localPosition.y, -4.75f, 0.01f);
    EXPECT_EQ(GameParams::score, 0) << "the start box and orbs give no points";
}

struct PetrolCase {
    const char* tag;
    bool removed;
};

class PetrolContacts : public TrafficFixture, public ::testing::WithParamInterface<PetrolCase> {};

// The can sits at y 0 with nothing scrolling, well inside the play area, so only the contact can
// remove it.
TEST_P(PetrolContacts, AnythingButAnOrbTakesTheCanAway) {
    auto* can = Spawn<PetrolController>("can", "petrol", 0, 0);
    Touch(can, Other(GetParam().tag));
    t.Frame();
    EXPECT_EQ(Count("can"), GetParam().removed ? 0 : 1);
    EXPECT_EQ(Count("boom"), 0) << "a can never explodes";
}

INSTANTIATE_TEST_SUITE_P(Tags, PetrolContacts,
                         ::testing::Values(PetrolCase{"Player", true}, PetrolCase{"enemy_normal", true},
                                           PetrolCase{"struck_2", true}, PetrolCase{"wall", true},
                                           PetrolCase{"petrol", true}, PetrolCase{"orb", false}));

TEST_F(Traffic, AnOrbIgnoresEveryContact) {
    auto* orb = Spawn<OrbController>("orb", "orb", 0.4f, 0);
    for (const char* tag : {"wall", "struck_1", "enemy_normal", "Player"}) Touch(orb, Other(tag));
    t.Frame();
    EXPECT_EQ(Count("orb"), 1);
    // An unchanged x also shows that no contact pushes the orb sideways.
    EXPECT_EQ(orb->node().localPosition.x, 0.4f);
}

TEST_F(Traffic, AnExplosionKeepsItsPlaceOnTheRoadForOneSecond) {
    CarParams::speed = 6;
    platform::SceneNode* n = w.Instantiate(boom, {0.5f, 1, -2});
    // The boom template carries only its controller, so the animator is added to the clone. Eight
    // pictures over one second give each 0.125 seconds, and boom_7 shows from 0.875 on.
    auto* anim = w.AddBehaviour<platform::SpriteAnimator>(n);
    anim->prefix = "boom_";
    anim->count = 8;
    anim->duration = 1;
    // The reference turns empty when the node is destroyed, so it can be tested at the end; the
    // raw pointer n must not be used after that.
    platform::NodeRef ref = n;
    t.Frame();
    // Age is measured in game time, which stands still while the time scale is 0, so the two
    // paused seconds below do not count.
    double born = Now();
    float y = n->localPosition.y;
    EXPECT_EQ(n->sprite->sprite->name, "boom_0");
    t.Frame();
    EXPECT_FLOAT_EQ(n->localPosition.y, y - 6 * w.time().deltaTime());
    // A pause holds it where it is, frame and all.
    w.time().setTimeScale(0);
    t.RunFor(2);
    EXPECT_TRUE(ref.get());
    w.time().setTimeScale(1);
    while (ref.get() && Now() < born + 1 - 1.5 * kFrame) t.Frame();
    // The loop ends no more than 1.5 frames before the full second, while the last picture is
    // still up. The two frames that follow carry the age past one second.
    ASSERT_TRUE(ref.get());
    EXPECT_EQ(n->sprite->sprite->name, "boom_7");
    EXPECT_NEAR(n->localPosition.y, y - 6 * (Now() - born), 1e-3);
    t.Frame();
    t.Frame();
    EXPECT_FALSE(ref.get()) << "gone one second after it began";
}

}  // namespace
}  // namespace rb::test
