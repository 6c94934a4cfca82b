// The progress bar's layout, the bonus flight, the low-petrol warning and the race trace section.
#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "promotion/MyAPIController.h"
#include "race/RaceFixture.h"

namespace rb::test {
namespace {

// Steps the loaded race scene frame by frame and checks what the controller leaves on nodes,
// sounds and the shared run state. The usual pattern is to write a value straight into GameParams,
// the camera or the clock, run t.Frame() so the controller reacts to it, and then read the result.
// The fixture keeps the player's car from driving, so distance and speed are the test's to set.
// Because GameParams is shared, the steps inside a test build on each other and their order
// matters.
constexpr platform::Color kWarning{0, 1, 213.0f / 255.0f, 1};

class Progress : public RaceScene {
protected:
    // The size check covers index 5, the highest one used here, and not the index passed in, so
    // index must stay between 0 and 5. With too few sources the result is null, which the caller
    // has to assert on first.
    const platform::AudioSource* Sound(int index) { return gc->node().audio.size() > 5 ? &gc->node().audio[index] : nullptr; }
    bool WarningPlaying() { return gc->petrolLowSound.isPlaying(); }
    platform::Color TimeColor() { return N("timeText")->text->color; }
};

TEST_F(Progress, BarAndLabelHugTheLeftEdgeOfAWideScreen) {
    // At 2000 by 1000 the view reaches 10 units to each side and 5 up, so the left edge is x = -10
    // and the top is y = 5.
    t.world.camera().screenWidth = 2000;
    t.world.camera().screenHeight = 1000;
    platform::SceneNode* label = N("promotionAdsLabel");
    ASSERT_TRUE(label && label->sprite && label->sprite->sprite);
    // The label starts away from its corner with an uneven scale, so the checks fail if the layout
    // ignores the scale or overwrites z.
    label->localPosition = {1, 1, -3};
    label->localScale = {2, 1, 1};
    N("miniPath")->localScale.x = 1.5f;
    float barY = N("miniPath")->localPosition.y;

    gc->UpdateUIForAllResolution();

    float barWidth = N("miniPath")->sprite->sprite->width();
    // A sprite is placed by its centre, so half the scaled width is added to the edge: a bar 0.4
    // wide gives -10 + 0.4 * 1.5 / 2 = -9.7. The car and both flags share the bar's centre line,
    // whatever their own widths.
    float x = -10 + barWidth * 1.5f * 0.5f;
    for (const char* name : {"miniPath", "miniCar", "flagAbove", "flagBottom"})
        EXPECT_FLOAT_EQ(N(name)->localPosition.x, x) << name;
    EXPECT_EQ(N("miniPath")->localPosition.y, barY);
    const auto& s = *label->sprite->sprite;
    EXPECT_FLOAT_EQ(label->localPosition.x - s.width() * 2 * 0.5f, -10);   // its top-left corner
    EXPECT_FLOAT_EQ(label->localPosition.y + s.height() * 0.5f, 5);
    EXPECT_EQ(label->localPosition.z, -3);
}

// From the narrowest view (9:21) to 3:4, after the window changes shape: the next frame lays the
// race out again, the head-up panel spans the view, every read-out stays inside it, and the
// progress bar stands at the new left edge.
TEST_F(Progress, HeadUpStripAndBarFollowTheViewFromNineByTwentyOneToThreeByFour) {
    // The narrowest size comes again at the end, so the layout must also shrink back after the
    // widest one. A layout that built on the scale of the previous pass would fail there.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1080, 2520}, {1080, 1920}, {1536, 2048}, {1080, 2520}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        t.world.camera().screenWidth = w;
        t.world.camera().screenHeight = h;
        t.Frame();
        const float half = t.world.camera().halfWidth();

        platform::SceneNode* panel = N("hud/hudPanel");
        // The sprite's width does not include the node's scale, and the world scale also takes in
        // that of the parents.
        EXPECT_NEAR(panel->sprite->sprite->width() * panel->worldScale().x, 2 * half, 1e-3);
        platform::SceneNode* bar = N("miniPath");
        EXPECT_NEAR(bar->worldPosition().x - bar->sprite->sprite->width() * bar->worldScale().x / 2, -half, 1e-3);

        for (const char* name : {"hudReadouts/fuelIcon", "hudReadouts/speedIcon", "hudReadouts/scoreIcon"}) {
            platform::SceneNode* icon = N(name);
            float r = icon->sprite->sprite->width() * icon->worldScale().x / 2;
            EXPECT_GE(icon->worldPosition().x - r, -half) << name;
            EXPECT_LE(icon->worldPosition().x + r, half) << name;
        }
        // Left-aligned texts: their right end, at a generous 0.64 em a digit or letter.
        for (const char* name : {"hud/timeText", "hudReadouts/speedText", "hudReadouts/scoreText"}) {
            platform::SceneNode* text = N(name);
            // Size times world scale is the em in world units. With an em of 0.5, four characters
            // may reach 0.64 * 0.5 * 4 = 1.28 to the right of the text's position.
            float em = text->text->size * text->worldScale().x;
            EXPECT_GE(text->worldPosition().x, -half) << name;
            EXPECT_LE(text->worldPosition().x + 0.64f * em * static_cast<float>(text->text->text.size()), half) << name;
        }
    }
}

TEST_F(Progress, BonusFlightOncePerRoundAndNotAfterACrash) {
    const platform::AudioSource* flightSound = Sound(5);
    ASSERT_NE(flightSound, nullptr);
    // Comparing this serial later tells a new start of the sound from one that is still playing.
    uint32_t starts = flightSound->startSerial();

    GameParams::playerHasCrash = true;   // a crash earlier in the round withholds it
    GameParams::S = 1040;
    t.Frames(5);
    EXPECT_FALSE(GameParams::supermanHasFly);
    EXPECT_FALSE(N("superman")->activeSelf());

    // A round ends strictly above 1300, so 1301 passes it, and that clears the crash flag which
    // has withheld the bonus so far.
    GameParams::S = 1301;   // the next round
    t.Frame();
    EXPECT_FALSE(GameParams::playerHasCrash);
    GameParams::S = 1039.9f;
    t.Frame();
    EXPECT_FALSE(GameParams::supermanHasFly);
    GameParams::S = 1040;   // exactly 0.8 of a round
    t.Frame();
    EXPECT_TRUE(GameParams::supermanHasFly);
    EXPECT_EQ(flightSound->startSerial(), starts + 1);
    EXPECT_EQ(GameParams::score, 1000);
    ASSERT_TRUE(N("superman")->activeSelf());
    EXPECT_FLOAT_EQ(N("superman")->localPosition.y, -4.25f);

    // Sixty frames make a second. The climb from -4.25 to 5.17 is even, so after 60 of its 120
    // frames the height is about 0.46. The 59 frames that follow stop just short of the end and
    // the next 2 step past it.
    t.Frames(60);   // halfway through its two seconds
    EXPECT_NEAR(N("superman")->localPosition.y, -4.25f + 9.42f * 0.5f, 0.02f);
    t.Frames(59);
    EXPECT_TRUE(N("superman")->activeSelf());
    EXPECT_LT(N("superman")->localPosition.y, 5.17f);
    t.Frames(2);
    EXPECT_FALSE(N("superman")->activeSelf());
    EXPECT_TRUE(N("supermanText")->activeSelf());
    // The text stays for about 90 frames, or 1.5 seconds: it is still there after 88 and gone
    // after 91.
    t.Frames(88);
    EXPECT_TRUE(N("supermanText")->activeSelf());
    t.Frames(3);
    EXPECT_FALSE(N("supermanText")->activeSelf());

    // S stays above 0.8 for the rest of the round: no second bonus.
    GameParams::S = 1200;
    // 1200 is about 0.92 of the round, so the distance alone would qualify in each of these
    // frames; supermanHasFly is what holds the bonus back.
    t.Frames(10);
    EXPECT_EQ(flightSound->startSerial(), starts + 1);
    EXPECT_EQ(GameParams::score, 1000);
    EXPECT_FALSE(N("superman")->activeSelf());
}

TEST_F(Progress, LowPetrolWarningStartsStopsAndPauses) {
    GameParams::seconds = 10;
    t.Frame();
    EXPECT_FALSE(WarningPlaying());
    EXPECT_EQ(TimeColor(), platform::kWhite);

    // The warning range begins below 10 and ends above 0: 9 and 1 are inside it, 10 and 0 outside.
    GameParams::seconds = 9;
    t.Frame();
    EXPECT_TRUE(WarningPlaying());
    EXPECT_EQ(TimeColor(), kWarning);

    // Frames still run at time scale 0, so the controller can stop the sound itself and start it
    // again once time moves.
    t.world.time().setTimeScale(0);   // paused: the sound stops, the colour stays
    t.Frame();
    EXPECT_FALSE(WarningPlaying());
    EXPECT_EQ(TimeColor(), kWarning);
    t.world.time().setTimeScale(1);
    t.Frame();
    EXPECT_TRUE(WarningPlaying());

    // An empty tank ends the warning just as a refill does, and the colour turns back along with
    // the sound.
    GameParams::seconds = 0;
    t.Frame();
    EXPECT_FALSE(WarningPlaying());
    EXPECT_EQ(TimeColor(), platform::kWhite);

    GameParams::seconds = 1;
    t.Frame();
    EXPECT_TRUE(WarningPlaying());
    GameParams::seconds = 10;
    t.Frame();
    EXPECT_FALSE(WarningPlaying());
    EXPECT_EQ(TimeColor(), platform::kWhite);
}

// The colour follows the clock even when nothing plays as it leaves the band: with sound off,
// or when the warning clip ended in the frame just before.
TEST_F(Progress, WarningColourFollowsTheClockWhateverTheSound) {
    struct Case { const char* what; bool sound; int after; };
    const Case cases[] = {
        {"sound off, refilled to 35", false, 35},
        {"clip ended, then the clock ran out", true, 0},
        {"clip ended, then a can took it to 10", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameParams::sound = c.sound;
        GameParams::seconds = 9;
        t.Frame();
        ASSERT_EQ(TimeColor(), kWarning);
        EXPECT_EQ(WarningPlaying(), c.sound);
        // In the band until the clip has played out (the game replays it in the next frame).
        for (int i = 0; i < 120 && WarningPlaying(); ++i) t.Frame();
        ASSERT_FALSE(WarningPlaying());
        GameParams::seconds = c.after;
        t.Frame();
        EXPECT_FALSE(WarningPlaying());
        EXPECT_EQ(TimeColor(), platform::kWhite);
    }
}

TEST_F(Progress, BackKeyWhileTheHouseAdShowsOnlyClosesIt) {
    platform::SceneNode* service = t.world.CreateNode("appData");
    t.world.AddBehaviour<MyAPIController>(service);
    ASSERT_TRUE(MyAPIController::instance);
    // Setting this node is enough to make the advert count as showing; no download is involved.
    MyAPIController::instance->loadedPromotionInterstitial = t.world.CreateNode("houseAd");
    ASSERT_TRUE(MyAPIController::IsPromotionInterstitialShowing());
    GameParams::S = 100;
    // With a speed set, a frame that still ran the road would change S, which makes the check on S
    // below meaningful.
    CarParams::speed = 60;

    t.world.input().backDown = true;
    t.Frame();
    EXPECT_FALSE(MyAPIController::IsPromotionInterstitialShowing());
    EXPECT_EQ(t.world.time().timeScale(), 1);   // no pause in that frame
    EXPECT_FALSE(N("pauseLayer")->activeSelf());
    EXPECT_EQ(GameParams::S, 100);              // and nothing else: the road did not move
    // The controller is reached through a static instance, so its node is removed before the test
    // ends.
    t.world.Destroy(service);
}

TEST_F(Progress, RaceTraceSectionOnlyInTheRaceScene) {
    auto& hooks = platform::DriverHooks::Instance();
    const platform::DriverHooks::Section* race = nullptr;
    // The binding is a reference, so the pointer refers to the registered entry itself and stays
    // usable after the loop.
    for (auto& [key, write] : hooks.sections())
        if (key == "race") race = &write;
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(hooks.SectionApplies("race", t.world));
    platform::JsonWriter j;
    (*race)(t.world, j);
    // The whole string is compared, so renaming, reordering or adding a field in the section
    // breaks this test. The values are those of a fresh race.
    EXPECT_EQ(j.str(),
              "{\"stage\":0,\"changedStage\":false,\"saveMeCount\":0,\"maphead\":\"one1\",\"maptail\":\"one2\","
              "\"table\":0,\"normalNum\":0,\"mediumAndHardNum\":0,\"numNeedToPetrol\":0}");

    // gc was found in the race scene, so nothing after this load may use it.
    ASSERT_TRUE(t.Load(GameParams::HOME_SCENE));
    EXPECT_FALSE(hooks.SectionApplies("race", t.world));
}

}  // namespace
}  // namespace rb::test
