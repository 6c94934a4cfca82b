// Road scrolling, the round check, the four map switches and the round banner.
#include <climits>
#include <cmath>

#include "race/RaceFixture.h"

namespace rb::test {
namespace {

const char* const kPieces[] = {"one1", "one2", "two1", "two2", "three1", "three2", "four1", "four2",
                               "one2two", "two2three", "three2four", "four2one"};

bool SameRecord(const RoundParams& a, const RoundParams& b) {
    return a.normalPercent == b.normalPercent && a.mediumPercent == b.mediumPercent &&
           a.hardPercent == b.hardPercent && a.struckPercent == b.struckPercent &&
           a.petrolPercent == b.petrolPercent && a.orbPercent == b.orbPercent && a.normalNum == b.normalNum &&
           a.mediumHardNum == b.mediumHardNum && a.numNeedToPetrol == b.numNeedToPetrol;
}

class Road : public RaceScene {
protected:
    // Exactly two pieces shown, the upper one 22.6 above the lower, none moved sideways or in depth.
    void ExpectRoadInvariant(const std::string& where) {
        int shown = 0;
        for (const char* name : kPieces) {
            platform::SceneNode* p = N(name);
            ASSERT_NE(p, nullptr);
            if (p->activeSelf()) ++shown;
            EXPECT_EQ(p->localPosition.x, 0) << name;
            EXPECT_EQ(p->localPosition.z, 1) << name;
        }
        EXPECT_EQ(shown, 2) << where;
        ASSERT_TRUE(gc->maphead && gc->maptail) << where;
        EXPECT_TRUE(gc->maphead->activeSelf() && gc->maptail->activeSelf()) << where;
        EXPECT_NEAR(gc->maptail->localPosition.y - gc->maphead->localPosition.y, GameParams::Y_DISTANCE, 1e-3)
            << where;
    }
    // Drives at one unit a frame until the pieces are recycled; false if they never are.
    bool DriveToNextRecycle() {
        CarParams::speed = 60;
        platform::SceneNode* tail = gc->maptail.get();
        for (int i = 0; i < 200; ++i) {
            t.Frame();
            if (gc->maptail.get() != tail) {
                CarParams::speed = 0;
                return true;
            }
        }
        CarParams::speed = 0;
        return false;
    }
    std::string Name(const platform::NodeRef& n) { return n ? n->name : "(none)"; }
};

TEST_F(Road, StandsStillAtSpeedZero) {
    t.Frames(30);
    EXPECT_EQ(GameParams::S, 0);
    EXPECT_EQ(N("one1")->localPosition.y, 0);
    EXPECT_FLOAT_EQ(N("one2")->localPosition.y, 22.6f);
    EXPECT_FLOAT_EQ(N("miniCar")->localPosition.y, GameParams::MINI_CAR_START_Y);
    ExpectRoadInvariant("start");
}

TEST_F(Road, RoundPassesOnlyStrictlyAboveItsDistance) {
    GameParams::S = 1300;
    GameParams::seconds = 40;
    N("timeText")->text->text = "040";
    GameParams::score = 777;
    GameParams::supermanHasFly = true;   // this round's bonus is already given
    t.Frame();
    EXPECT_EQ(gc->stage, 0);
    EXPECT_FALSE(gc->changedStage);
    EXPECT_EQ(GameParams::S, 1300);
    EXPECT_NEAR(N("miniCar")->localPosition.y, 4, 1e-4);   // the marker is at the top of the bar

    GameParams::S = std::nextafter(1300.0f, 2000.0f);
    GameParams::playerHasCrash = true;
    GameParams::supermanHasFly = true;
    t.Frame();
    EXPECT_EQ(gc->stage, 1);
    EXPECT_TRUE(gc->changedStage);
    EXPECT_EQ(GameParams::S, 0);
    EXPECT_EQ(GameParams::seconds, 100);
    EXPECT_EQ(N("timeText")->text->text, "100");   // the refill shows at once
    EXPECT_EQ(GameParams::score, 777);
    EXPECT_FALSE(GameParams::playerHasCrash);
    EXPECT_FALSE(GameParams::supermanHasFly);
    EXPECT_FLOAT_EQ(N("miniCar")->localPosition.y, GameParams::MINI_CAR_START_Y);
    // The new record and the coins wait for the next recycling.
    EXPECT_TRUE(SameRecord(gc->roundParams, GameParams::round0[0]));
    EXPECT_EQ(GameParams::coin, 5);
}

TEST_F(Road, FourRoundsSwitchThroughEveryMapAndBackToMapOne) {
    struct Switch {
        const char* transition;
        const char* first;
        const char* second;
        int stage;
        const std::array<RoundParams, 4>* table;
        float maxSpeed;
    };
    const Switch cycle[] = {
        {"one2two", "two1", "two2", 1, &GameParams::round0, 18},
        {"two2three", "three1", "three2", 2, &GameParams::round0, 18},
        {"three2four", "four1", "four2", 3, &GameParams::round0, 18},
        {"four2one", "one1", "one2", 0, &GameParams::round1, 19},
    };
    // Start with two plain recyclings of map one.
    ASSERT_TRUE(DriveToNextRecycle());
    EXPECT_EQ(Name(gc->maptail), "one1");
    ASSERT_TRUE(DriveToNextRecycle());
    EXPECT_EQ(Name(gc->maptail), "one2");
    ExpectRoadInvariant("map one");

    int coins = GameParams::coin;
    for (const Switch& sw : cycle) {
        SCOPED_TRACE(sw.transition);
        RoundParams before = gc->roundParams;
        platform::SceneNode* oldTail = gc->maptail.get();

        GameParams::S = 1300.5f;
        t.Frame();
        EXPECT_TRUE(gc->changedStage);
        EXPECT_EQ(gc->stage, sw.stage);
        EXPECT_EQ(gc->roundList, sw.table);
        EXPECT_EQ(CarParams::MAX_SPEED, sw.maxSpeed);   // the new top speed applies at once
        EXPECT_TRUE(SameRecord(gc->roundParams, before));

        // 1: the transition piece goes on top; the new record and three coins come with it.
        ASSERT_TRUE(DriveToNextRecycle());
        EXPECT_EQ(Name(gc->maptail), sw.transition);
        EXPECT_EQ(gc->maphead.get(), oldTail);
        EXPECT_FALSE(gc->changedStage);
        EXPECT_TRUE(SameRecord(gc->roundParams, (*sw.table)[static_cast<size_t>(sw.stage)]));
        coins += 3;
        EXPECT_EQ(GameParams::coin, coins);
        EXPECT_EQ(t.prefs.GetInt("adjflakjdfadfjs.coin"), coins);
        EXPECT_EQ(t.world.FindNodes("passRoundText", false).size(), 1u);
        ExpectRoadInvariant("transition placed");

        // 2: the new map's first piece above the transition; the old map's last piece hidden.
        ASSERT_TRUE(DriveToNextRecycle());
        EXPECT_EQ(Name(gc->maptail), sw.first);
        EXPECT_EQ(Name(gc->maphead), sw.transition);
        EXPECT_FALSE(oldTail->activeSelf());
        ExpectRoadInvariant("first piece");

        // 3: the second piece above the first; the transition hidden.
        ASSERT_TRUE(DriveToNextRecycle());
        EXPECT_EQ(Name(gc->maptail), sw.second);
        EXPECT_EQ(Name(gc->maphead), sw.first);
        EXPECT_FALSE(N(sw.transition)->activeSelf());
        ExpectRoadInvariant("second piece");

        // From then on the two pieces of the map take turns.
        ASSERT_TRUE(DriveToNextRecycle());
        EXPECT_EQ(Name(gc->maptail), sw.first);
        EXPECT_EQ(Name(gc->maphead), sw.second);
        ExpectRoadInvariant("same map");
        EXPECT_EQ(GameParams::coin, coins);
    }
}

TEST_F(Road, ARoundPassedOnATamperedCoinTotalHoldsAtTheLimit) {
    t.prefs.SetInt("adjflakjdfadfjs.coin", INT_MAX);
    GameParams::GetSaveData();
    GameParams::S = 1300.5f;
    t.Frame();
    ASSERT_TRUE(DriveToNextRecycle());
    EXPECT_EQ(GameParams::coin, INT_MAX);
    EXPECT_EQ(t.prefs.GetInt("adjflakjdfadfjs.coin"), INT_MAX);
}

TEST_F(Road, BannerRisesFadesAndGoes) {
    const platform::NodeTemplate* tmpl = t.world.sceneData()->FindTemplate("passRoundText");
    ASSERT_NE(tmpl, nullptr);
    platform::NodeRef banner = t.world.Instantiate(*tmpl, {0, GameController::PASS_ROUND_Y, -4});
    t.Frame();   // its first frame: the routine starts
    ASSERT_TRUE(banner && banner->sprite);
    EXPECT_FLOAT_EQ(banner->sprite->color.a, 1);
    EXPECT_FLOAT_EQ(banner->localPosition.y, GameController::PASS_ROUND_Y);

    t.Frames(45);   // half of its 1.5 s
    ASSERT_TRUE(banner);
    EXPECT_NEAR(banner->sprite->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(banner->localPosition.y, GameController::PASS_ROUND_Y + 1.5f, 0.05f);
    EXPECT_EQ(banner->localPosition.x, 0);
    EXPECT_EQ(banner->localPosition.z, -4);

    t.world.time().setTimeScale(0);   // frozen while paused
    t.Frames(200);
    ASSERT_TRUE(banner);
    t.world.time().setTimeScale(1);
    t.Frames(43);
    ASSERT_TRUE(banner);
    EXPECT_GT(banner->localPosition.y, GameController::PASS_ROUND_Y + 2.9f);
    t.Frames(3);
    EXPECT_FALSE(banner);
}

}  // namespace
}  // namespace rb::test
