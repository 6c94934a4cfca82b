// The race scene's road part: the car, the head-up texts and the ten traffic templates, and a
// whole run in the real scene from the start sequence to an empty tank.
#include <set>
#include <string>

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"
#include "traffic/EnemyController1.h"
#include "traffic/LaneChangingControllers.h"
#include "traffic/PickupControllers.h"
#include "traffic/StruckControllers.h"

namespace rb::test {
namespace {

// Loads scene 1 through TestWorld instead of building nodes in code, so the links between scene
// data and behaviours are what gets tested. One test clones each traffic template held by the race
// controller and then inspects the player car. The other lets the scene play through its start
// sequence, steers with world input and waits for the game to end. Speeds, score and the game-over
// flag are static values shared by the whole process, so they are reset before and after each
// test. The time scale is put back to 1 as well, because a finished run leaves it at 0.
class RaceRoad : public ::testing::Test {
protected:
    TestWorld t;
    void SetUp() override {
        ResetProcessState();
        t.world.time().setTimeScale(1);
        ASSERT_TRUE(t.Load(1));
    }
    void TearDown() override {
        t.world.time().setTimeScale(1);
        ResetProcessState();
    }
};

TEST_F(RaceRoad, TemplatesComeInTheTrafficOrderWithTheirTagsAndClasses) {
    auto* gc = t.world.FindBehaviour<GameController>();
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->enemys.size(), 10u);
    // The first six entries only fill places: those templates pass with whatever tag IsEnemyTag
    // accepts. From index 6 on the tag must match exactly.
    const char* tags[10] = {"enemy", "enemy", "enemy", "enemy", "enemy", "enemy", "struck_1", "struck_2", "petrol", "orb"};
    std::set<std::string> laneChangers;
    for (size_t i = 0; i < 10; ++i) {
        const platform::NodeTemplate* tmpl = gc->enemys[i].get();
        ASSERT_NE(tmpl, nullptr) << i;
        if (i < 6) {
            EXPECT_TRUE(EnemyController1::IsEnemyTag(tmpl->root.tag)) << i;
        } else {
            EXPECT_EQ(tmpl->root.tag, tags[i]) << i;
        }
        EXPECT_TRUE(tmpl->root.shape.has_value()) << i;
        // No frame runs before the Destroy below, so a clone at y 20, beyond the limit of 10 where
        // traffic is removed, stays long enough to be examined.
        platform::SceneNode* n = t.world.Instantiate(*tmpl, {0, 20, -2});
        auto* e = n->GetBehaviour<EnemyController1>();
        ASSERT_NE(e, nullptr) << "template " << i << " accepts Referrer";
        // The name is read from the first behaviour on the node, so the traffic behaviour must
        // come first. Being a set, it ignores which template uses which class and how often.
        if (dynamic_cast<LaneChangingEnemy*>(e)) laneChangers.insert(n->behaviours()[0]->typeName());
        if (i >= 6 && i <= 7) {
            EXPECT_NE(dynamic_cast<StruckController1*>(e), nullptr) << i;
            ASSERT_EQ(n->audio.size(), 1u);
            EXPECT_EQ(n->audio[0].clip, "truck_engine");
            EXPECT_TRUE(n->audio[0].loop);
        }
        if (i == 8) {
            EXPECT_NE(dynamic_cast<PetrolController*>(e), nullptr);
        }
        if (i == 9) {
            EXPECT_NE(dynamic_cast<OrbController*>(e), nullptr);
        }
        t.world.Destroy(n);
    }
    EXPECT_EQ(laneChangers,
              (std::set<std::string>{"EnemyController2", "EnemyController3", "EnemyController5", "EnemyController6"}));

    platform::SceneNode* car = t.Node("player");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(gc->player, car);
    // Clips are compared by index, so a reordered list fails even when all seven are present.
    ASSERT_EQ(car->audio.size(), 7u);
    const char* clips[7] = {"count1", "count2", "engine_loop", "petrol_pickup", "impact", "brake", "start_jingle"};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(car->audio[i].clip, clips[i]);
    EXPECT_TRUE(car->audio[2].loop);
    EXPECT_FALSE(EnemyController1::IsEnemyTag(car->tag));
    auto* pc = car->GetBehaviour<PlayerController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->timeText, gc->timeText.get()) << "one fuel read-out for both";
    EXPECT_EQ(pc->gameController.get(), gc);
    EXPECT_FALSE(t.Node("petrolText")->activeSelf());
}

TEST_F(RaceRoad, AWholeRunStartsDrivesScoresAndEndsOnAnEmptyTank) {
    platform::SceneNode* car = t.Node("player");
    ASSERT_NE(car, nullptr);
    auto* pc = car->GetBehaviour<PlayerController>();
    // After 8.5 seconds the start sequence still holds the car at 0 while traffic already moves at
    // 12. Six seconds later the car must be at full speed.
    t.RunFor(8.5);
    EXPECT_EQ(CarParams::ENEMY_SPEED, 12);
    EXPECT_EQ(CarParams::speed, 0);
    t.RunFor(6);
    EXPECT_EQ(CarParams::speed, CarParams::MAX_SPEED);
    EXPECT_EQ(pc->speedText->text->text, "400 km/h");

    // Weave across the road on a held finger until the tank is empty.
    bool sawTraffic = false, sawBoom = false;
    // The cap of 7200 frames makes a run that never empties its tank fail at the isGameOver check
    // below instead of looping forever.
    for (int frame = 0; frame < 60 * 120 && !GameParams::isGameOver; ++frame) {
        auto& in = t.world.input();
        in.pointerHeld = true;
        // The finger changes sides every 40 frames: frames 0 to 39 give x 100, frames 40 to 79
        // give x 900, and so on.
        in.pointer = {(frame / 40) % 2 ? 900.0f : 100.0f, 1500};
        t.Frame();
        // Cars and explosions come and go, so both are looked for in each frame; a single look
        // after the loop could miss them.
        sawTraffic = sawTraffic || !t.world.FindNodes("carNormalA", false).empty();
        sawBoom = sawBoom || !t.world.FindNodes("boom", false).empty();
    }
    EXPECT_TRUE(sawTraffic);
    EXPECT_TRUE(sawBoom);
    EXPECT_TRUE(GameParams::isGameOver);
    EXPECT_EQ(t.world.time().timeScale(), 0);
    EXPECT_GT(GameParams::score, 0);
    // The score depends on the traffic met, so only the width of its text is fixed, while the
    // empty tank must read exactly 000.
    EXPECT_EQ(pc->scoreText->text->text.size(), 6u);
    EXPECT_EQ(pc->timeText->text->text, "000");
}

}  // namespace
}  // namespace rb::test
