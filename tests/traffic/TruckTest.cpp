// Trucks: the engine band, the wall rule and the lane-changing truck.
#include "traffic/StruckControllers.h"
#include "traffic/TrafficFixture.h"

namespace rb::test {
namespace {

// Places trucks at chosen heights with scrolling stopped and checks when their engine sounds, what
// destroys them and what they pay. The Truck helper spawns a StruckController1 and then adds the
// engine clip as audio[0], the slot that Playing reads. Since the clip arrives after Referrer has
// been called, the tests run at least one frame before asking about the sound. The lane-changing
// truck is spawned directly and has no clip.
class Trucks : public TrafficFixture {
protected:
    StruckController1* Truck(float y, const char* tag = "struck_1") {
        auto* truck = Spawn<StruckController1>("truck", tag, 0.3f, y);
        auto& a = truck->node().audio.emplace_back();
        a.clip = "truck_engine";
        a.clipLength = 1;
        // A looping clip does not run out by itself, so silence in a test means that the truck
        // stopped it or never started it.
        a.loop = true;
        return truck;
    }
    static bool Playing(StruckController1* truck) { return truck->node().audio[0].isPlaying(); }
};

struct BandCase {
    float y;
    bool audible;
};

class EngineBand : public Trucks, public ::testing::WithParamInterface<BandCase> {};

// Nothing scrolls, so the height under test is exact. Both ends of the band belong to it: 3 and -5
// sound, 3.01 and -5.01 do not.
TEST_P(EngineBand, AudibleFromMinusFiveToThreeInclusive) {
    auto* truck = Truck(GetParam().y);
    t.Frame();
    EXPECT_EQ(Playing(truck), GetParam().audible);
}

INSTANTIATE_TEST_SUITE_P(Heights, EngineBand,
                         ::testing::Values(BandCase{3, true}, BandCase{3.01f, false}, BandCase{-5, true},
                                           BandCase{-5.01f, false}, BandCase{0, true}, BandCase{8, false}));

TEST_F(Trucks, PauseSilencesTheEngineWithinAFrameAndContinueRestartsIt) {
    auto* truck = Truck(0);
    t.Frame();
    ASSERT_TRUE(Playing(truck));
    w.time().setTimeScale(0);
    t.Frame();
    EXPECT_FALSE(Playing(truck));
    // The engine has to stay silent through a longer pause, not just in the first frame after it.
    t.RunFor(1);
    EXPECT_FALSE(Playing(truck));
    w.time().setTimeScale(1);
    t.Frame();
    EXPECT_TRUE(Playing(truck));
}

TEST_F(Trucks, SoundOffNeverStartsTheEngine) {
    GameParams::sound = false;
    auto* truck = Truck(0);
    t.RunFor(1);
    // A start count of 0 proves that the engine never sounded even briefly, which a look at
    // isPlaying at the end could not show.
    EXPECT_EQ(truck->node().audio[0].startSerial(), 0u);
}

TEST_F(Trucks, LeavingTheBandStopsTheEngine) {
    auto* truck = Truck(2.9f);
    t.Frame();
    ASSERT_TRUE(Playing(truck));
    CarParams::ENEMY_SPEED = 12;   // the truck drives up the screen
    // The truck climbs from 2.9 to about 2.9 + 12 x 0.1 = 4.1, above the upper end of the band at
    // 3.
    t.RunFor(0.1);
    EXPECT_FALSE(Playing(truck));
}

TEST_F(Trucks, OnlyAWallBlowsATruckUpAndItPaysNoPointsForIt) {
    ScoringPlayer();
    auto* truck = Truck(0, "struck_2");
    for (const char* tag : {"enemy_normal", "orb", "petrol", "struck_1", "Player"}) Touch(truck, Other(tag));
    t.Frame();
    EXPECT_EQ(Count("truck"), 1);
    EXPECT_EQ(Count("boom"), 0);
    Touch(truck, Other("wall"));
    t.Frame();
    EXPECT_EQ(Count("truck"), 0);
    EXPECT_EQ(Count("boom"), 1);
    EXPECT_EQ(GameParams::score, 0);
}

TEST_F(Trucks, APassedTruckPaysAHundredOnceAndNothingMoreOnAWall) {
    ScoringPlayer();
    auto* truck = Truck(CarParams::Y_TO_ADD_SCORE);
    t.Frame();
    EXPECT_EQ(GameParams::score, 100);
    // A second frame on the scoring line shows that the hundred is not paid again, before the wall
    // contact tests the same for an explosion.
    t.Frame();
    Touch(truck, Other("wall"));
    t.Frame();
    EXPECT_EQ(GameParams::score, 100);
}

TEST_F(Trucks, LaneChangingTruckStartsSevenAboveAndStaysFurtherInside) {
    // One side and one fraction are scripted, enough for the single truck that starts a move; far
    // is 0.01 too high and makes no choice.
    draws.ints = {0};
    draws.fractions = {1};   // +1.9 from 0.3, held at 1.65 - 0.07
    auto* far = Spawn<StruckController2>("far", "struck_2", 0.3f, player->localPosition.y + 7.01f);
    auto* near = Spawn<StruckController2>("near", "struck_2", 0.3f, player->localPosition.y + 7.0f);
    t.Frame();
    EXPECT_FALSE(far->hasMoveLeftRight());
    EXPECT_TRUE(near->hasMoveLeftRight());
    // 0.3 + 1.9 = 2.2 is held at 1.58, so the way is 1.28 units, about 0.85 seconds at 1.5 units
    // per second. Two frames before that the truck is still short of its target, and one frame
    // after it has arrived.
    t.RunFor((1.58 - 0.3) / 1.5 - 2 * kFrame);
    EXPECT_LT(near->node().localPosition.x, 1.58f);
    t.RunFor(3 * kFrame);
    EXPECT_FLOAT_EQ(near->node().localPosition.x, 1.58f);
}

}  // namespace
}  // namespace rb::test
