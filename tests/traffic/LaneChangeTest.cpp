// Lane choices of the race controller and the four lane-changing traffic classes.
#include <cmath>

#include "traffic/LaneChangingControllers.h"
#include "traffic/TrafficFixture.h"

namespace rb::test {
namespace {

struct ChoiceCase {
    const char* upper;   // the upper road piece in use
    float x;
    int side;            // the integer draw (middle of the road only)
    float fraction;      // where in its range the float draw falls
    float a, b;          // the range the float draw must come from
    float shift, lowest, highest;
};

class LaneChoices : public TrafficFixture, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LaneChoices, ShiftAndRangeForTheRoadInUse) {
    const ChoiceCase& c = GetParam();
    UseMap(c.upper);
    draws.ints = {c.side};
    draws.fractions = {c.fraction};
    LaneChoice got = gc->TargetDistanceMove(c.x);
    ASSERT_EQ(draws.ranges.size(), 1u);
    EXPECT_FLOAT_EQ(draws.ranges[0].first, c.a);
    EXPECT_FLOAT_EQ(draws.ranges[0].second, c.b);
    EXPECT_FLOAT_EQ(got.shift, c.shift);
    EXPECT_FLOAT_EQ(got.lowest, c.lowest);
    EXPECT_FLOAT_EQ(got.highest, c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, LaneChoices,
    ::testing::Values(
        // Map one: left edge always right, right edge always left, the middle either way.
        ChoiceCase{"one2", -0.48f, 0, 1, 0.75f, 1.9f, 1.9f, -1.11f, 1.65f},
        ChoiceCase{"one1", 1.02f, 0, 0, -1.9f, -0.75f, -1.9f, -1.11f, 1.65f},
        ChoiceCase{"one2", 0.2f, 1, 1, 0.75f, 1.9f, -1.9f, -1.15f, 1.65f},
        ChoiceCase{"one2", 0.2f, 0, 0, 0.75f, 1.9f, 0.75f, -1.15f, 1.65f},
        // Any other piece, the joining pieces included.
        ChoiceCase{"two1", -0.16f, 0, 1, 0.8f, 1.42f, 1.42f, -0.65f, 1.52f},
        ChoiceCase{"two2", 1.08f, 0, 1, -1.42f, -0.8f, -0.8f, -0.65f, 1.52f},
        ChoiceCase{"four2one", 0.5f, 1, 0, 0.8f, 1.42f, -0.8f, -0.65f, 1.52f},
        ChoiceCase{"one2two", 0.5f, 0, 1, 0.8f, 1.42f, 1.42f, -0.65f, 1.52f}));

TEST_F(LaneChoices, DistanceAndRangeByMap) {
    draws.fractions = {1, 0};
    LaneChoice first = gc->DistanceAndRange(5);
    EXPECT_FLOAT_EQ(first.shift, 1.9f);
    EXPECT_FLOAT_EQ(first.lowest, -1.11f);
    EXPECT_FLOAT_EQ(first.highest, 1.65f);
    UseMap("four2one");
    LaneChoice other = gc->DistanceAndRange(5);
    EXPECT_FLOAT_EQ(other.shift, 0.8f);
    EXPECT_FLOAT_EQ(other.lowest, -0.65f);
    EXPECT_FLOAT_EQ(other.highest, 1.52f);
}

using LaneChange = TrafficFixture;

struct MoveCase {
    const char* upper;
    float x;
    int side;
    float fraction;
    float target;
};

class OneWayMove : public TrafficFixture, public ::testing::WithParamInterface<MoveCase> {};

// EnemyController2, created within its start distance: the change starts in its first frame,
// goes at 2.2 units per second and ends exactly on the clamped target.
TEST_P(OneWayMove, SlidesToTheClampedTargetAtItsRate) {
    const MoveCase& c = GetParam();
    UseMap(c.upper);
    draws.ints = {c.side};
    draws.fractions = {c.fraction};
    auto* car = Spawn<EnemyController2>("car", "enemy_medium", c.x, player->localPosition.y + 4.5f);
    t.Frame();
    EXPECT_TRUE(car->hasMoveLeftRight());
    double duration = std::fabs(c.target - c.x) / 2.2;
    t.RunFor(duration / 2);
    EXPECT_NEAR(car->node().localPosition.x, (c.x + c.target) / 2, 0.05f);
    t.RunFor(duration / 2 + 2 * kFrame);
    EXPECT_FLOAT_EQ(car->node().localPosition.x, c.target);
}

INSTANTIATE_TEST_SUITE_P(Clamps, OneWayMove,
                         ::testing::Values(MoveCase{"one2", 0.5f, 0, 1, 1.65f},     // 2.4 held at 1.65
                                           MoveCase{"one2", 0.2f, 1, 1, -1.15f},    // -1.7 held at -1.15
                                           MoveCase{"one2", -0.9f, 0, 0, -0.15f},   // no clamp
                                           MoveCase{"two1", 0.5f, 1, 1, -0.65f},    // -0.92 held at -0.65
                                           MoveCase{"two1", 1.2f, 0, 1, 0.4f}));

// Every kind's sideways rate, pinned at the middle of its move: a slack of a frame or two at the
// end of a move cannot tell 2 units a second from 2.2, the middle can. The rates are stated here,
// not read from the code under test.
struct RateCase {
    const char* kind;
    platform::Behaviour* (*spawn)(TrafficFixture&, float x, float y);
    double secondsPerUnit;   // of the outward move
};

class EachKindsRate : public TrafficFixture, public ::testing::WithParamInterface<RateCase> {
public:
    template <class T>
    static platform::Behaviour* Make(TrafficFixture& f, float x, float y) {
        return static_cast<EachKindsRate&>(f).Spawn<T>("car", "enemy_medium", x, y);
    }
};

// From 0.65 with a drawn shift of +1.9 (held at 1.65), or a distance of 1.9 towards a player on
// the right: one unit to the right in every case. A frame's position is the one its routine set,
// from the game time before that frame's step.
TEST_P(EachKindsRate, IsHalfwayAtHalfItsDuration) {
    const RateCase& c = GetParam();
    player->localPosition.x = 1.5f;
    draws.ints = {0};
    draws.fractions = {1};
    platform::Behaviour* car = c.spawn(*this, 0.65f, player->localPosition.y + 1);
    t.Frame();
    double start = Now() - kFrame;
    while (Now() < start + c.secondsPerUnit / 2 - kFrame / 2) t.Frame();
    double moved = (Now() - kFrame - start) / c.secondsPerUnit;
    EXPECT_NEAR(car->node().localPosition.x, 0.65 + moved, 0.005) << c.kind << " at " << Now() - start << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachKindsRate,
    ::testing::Values(RateCase{"EnemyController2", &EachKindsRate::Make<EnemyController2>, 1 / 2.2},
                      RateCase{"EnemyController3", &EachKindsRate::Make<EnemyController3>, 0.5},
                      RateCase{"EnemyController5", &EachKindsRate::Make<EnemyController5>, 0.5},
                      RateCase{"EnemyController6", &EachKindsRate::Make<EnemyController6>, 0.5}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.kind); });

TEST_F(LaneChange, StartsOnlyWithinItsDistanceOnceAndNeverWithoutAPlayer) {
    // Apart sideways, so that they do not touch each other.
    auto* above = Spawn<EnemyController5>("above", "enemy_medium", -1.0f, player->localPosition.y + 3.81f);
    auto* within = Spawn<EnemyController5>("within", "enemy_medium", 0.2f, player->localPosition.y + 3.8f);
    auto* alone = Spawn<EnemyController2>("alone", "enemy_medium", 1.4f, -1, false);
    t.Frame();
    EXPECT_FALSE(above->hasMoveLeftRight());
    EXPECT_TRUE(within->hasMoveLeftRight());
    EXPECT_FALSE(alone->hasMoveLeftRight());
    t.RunFor(2);
    EXPECT_EQ(alone->node().localPosition.x, 1.4f);
    // Once moved, it never picks again.
    size_t draws1 = draws.ranges.size();
    t.RunFor(1);
    EXPECT_EQ(draws.ranges.size(), draws1);
}

struct OutBackCase {
    double bumpAt;     // seconds into the move; negative: never bumped
    float expectX;     // where the car stays
};

class OutAndBack : public TrafficFixture, public ::testing::WithParamInterface<OutBackCase> {};

// EnemyController3 from 0.65 to 1.65 (one unit, half a second each way).
TEST_P(OutAndBack, ABumpLeavesTheCarWhereItWas) {
    draws.ints = {0};
    draws.fractions = {1};   // +1.9 from 0.65, held at 1.65
    auto* car = Spawn<EnemyController3>("car", "enemy_hard", 0.65f, player->localPosition.y + 5);
    t.Frame();
    ASSERT_TRUE(car->hasMoveLeftRight());
    double start = Now();
    if (GetParam().bumpAt >= 0) {
        while (Now() < start + GetParam().bumpAt - kFrame / 2) t.Frame();
        car->setInImpact(true);
    }
    t.RunFor(2);
    EXPECT_NEAR(car->node().localPosition.x, GetParam().expectX, 0.04f);
}

INSTANTIATE_TEST_SUITE_P(Phases, OutAndBack,
                         ::testing::Values(OutBackCase{-1, 0.65f},     // out and exactly back
                                           OutBackCase{0.25, 1.15f},   // stopped halfway out
                                           OutBackCase{0.75, 1.15f})); // stopped halfway back

TEST_F(LaneChange, OutAndBackEndsExactlyOnItsStart) {
    draws.ints = {0};
    draws.fractions = {1};
    auto* car = Spawn<EnemyController3>("car", "enemy_hard", 0.65f, player->localPosition.y);
    t.RunFor(1.2);
    EXPECT_EQ(car->node().localPosition.x, 0.65f);
}

struct SideCase {
    float x, playerX, target;
};

class TowardsThePlayer : public TrafficFixture, public ::testing::WithParamInterface<SideCase> {};

// EnemyController6 on map one with a distance of 1.9.
TEST_P(TowardsThePlayer, MovesToThePlayersSideWithinTheRange) {
    const SideCase& c = GetParam();
    player->localPosition.x = c.playerX;
    draws.fractions = {1};
    auto* car = Spawn<EnemyController6>("car", "enemy_hard", c.x, player->localPosition.y + 1);
    t.Frame();
    ASSERT_TRUE(car->hasMoveLeftRight());
    t.RunFor(std::fabs(c.target - c.x) * 0.5 + 2 * kFrame);
    EXPECT_EQ(car->node().localPosition.x, c.target);
}

INSTANTIATE_TEST_SUITE_P(Sides, TowardsThePlayer,
                         ::testing::Values(SideCase{0.3f, 0.3f, -1.11f},   // equal x: left
                                           SideCase{0.3f, 0.31f, 1.65f},   // player to the right
                                           SideCase{1.0f, 0.0f, -0.9f},    // player to the left
                                           SideCase{1.65f, 2.0f, 1.65f})); // already at the edge: stays

TEST_F(LaneChange, PauseFreezesAMoveWithItsRemainingTime) {
    draws.ints = {0};
    draws.fractions = {1};
    auto* car = Spawn<EnemyController5>("car", "enemy_medium", 0.65f, player->localPosition.y);
    t.RunFor(0.25);
    float at = car->node().localPosition.x;
    w.time().setTimeScale(0);
    t.RunFor(3);
    EXPECT_EQ(car->node().localPosition.x, at);
    w.time().setTimeScale(1);
    t.RunFor(0.25 - 2 * kFrame);
    EXPECT_LT(car->node().localPosition.x, 1.65f);
    t.RunFor(3 * kFrame);
    EXPECT_EQ(car->node().localPosition.x, 1.65f);
}

}  // namespace
}  // namespace rb::test
