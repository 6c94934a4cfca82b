// Traffic generation: where objects appear, and which template the round's record picks.
#include <memory>
#include <vector>

#include "race/RaceFixture.h"

namespace rb::test {
namespace {

// Runs the traffic generator with scripted random numbers, so positions, picks and counters can be
// checked exactly. SetUp swaps the scene's templates for ten named ones, empties the road's last
// object and hands the controller the script. The tests then call GenEnemy or RandomEnemy
// directly, and a script has to list the draws in the order the generator makes them. TearDown
// fails on numbers left over, so a missing draw is noticed as well as an extra one.
class Traffic : public RaceScene {
protected:
    ScriptedRandom rnd;
    // Owns the templates; gc->enemys only points at them, so they have to last as long as the
    // controller may use them.
    std::vector<std::unique_ptr<platform::NodeTemplate>> templates;

    void SetUp() override {
        RaceScene::SetUp();
        // Plain templates named e0..e9, so the clones show which index was picked.
        gc->enemys.clear();
        for (int i = 0; i < 10; ++i) {
            auto tmpl = std::make_unique<platform::NodeTemplate>();
            tmpl->name = tmpl->root.name = "e" + std::to_string(i);
            // The pointer is taken before the move below empties tmpl; the template itself stays
            // where it is.
            gc->enemys.emplace_back(tmpl.get());
            templates.push_back(std::move(tmpl));
        }
        // The set-up frame may already have placed an object. Removing it makes the first GenEnemy
        // call start from the case without a last object.
        if (auto* n = gc->lastEnemy.get()) t.world.Destroy(n);
        gc->lastEnemy.reset();
        // Installed only after the base set-up, whose frame would otherwise meet an empty script
        // if it drew anything.
        gc->trafficRandom = &rnd;
        gc->normalNum = gc->mediumAndHardNum = gc->numNeedToPetrol = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(rnd.floats.empty()) << "draws left over";
        EXPECT_TRUE(rnd.ints.empty()) << "draws left over";
        // rnd belongs to this fixture, so the controller lets go of it before the base class tears
        // down.
        gc->trafficRandom = nullptr;
        RaceScene::TearDown();
    }
};

TEST_F(Traffic, FirstObjectThenPairsAboveTheLastOne) {
    rnd.floats = {0.2f};   // x in map one's band
    gc->GenEnemy();
    platform::NodeRef first = gc->lastEnemy;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "e0");
    EXPECT_EQ(first->localPosition, (platform::Vec3{0.2f, 6.5f, -2}));

    gc->GenEnemy();   // still above 3.2: nothing
    EXPECT_EQ(gc->lastEnemy.get(), first.get());

    // At 3.2 exactly a pair comes, drawn in the order gap1, gap2, x1, pick 1, x2, pick 2;
    // the second map's band applies once its piece is on top.
    gc->maptail = gc->two1;
    // The limit is inclusive, so the object is put exactly on it by hand instead of driving the
    // road there.
    first->localPosition.y = 3.2f;
    gc->roundParams = RoundParams(1, 0, 0, 0, 0, 0, 4, 2, 42);
    // Gaps 3.1 and 1.5 put the pair at 3.2 + 3.1 = 6.3 and 6.3 + 1.5 = 7.8. Pick 1 draws 0.5 and
    // 0.9 and takes the normal quota. Pick 2 draws 0.9 twice, which skips both quotas, so a third
    // 0.9 goes to the table.
    rnd.floats = {3.1f, 1.5f, -0.57f, 0.5f, 0.9f, 1.45f, 0.9f, 0.9f, 0.9f};
    rnd.ints = {1, 0};   // first a normal car by quota (index 3), then one by the table (index 0)
    gc->GenEnemy();
    platform::NodeRef second = gc->lastEnemy;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "e0");
    EXPECT_NEAR(second->localPosition.x, 1.45f, 1e-6);
    EXPECT_NEAR(second->localPosition.y, 3.2f + 3.1f + 1.5f, 1e-5);
    auto e3 = t.world.FindNodes("e3", false);
    ASSERT_EQ(e3.size(), 1u);
    EXPECT_EQ(e3[0]->localPosition, (platform::Vec3{-0.57f, 3.2f + 3.1f, -2}));
    // Each pick of the pair counts towards the petrol spacing; the very first object did not.
    EXPECT_EQ(gc->numNeedToPetrol, 2);

    // When the last object is gone the next one is template 0 at 6.5 again.
    t.world.Destroy(second.get());
    t.Frame();
    // A single number is enough, for x: a fresh start draws neither gaps nor a template.
    rnd.floats = {1.0f};
    gc->GenEnemy();
    ASSERT_TRUE(gc->lastEnemy);
    EXPECT_EQ(gc->lastEnemy->localPosition.y, 6.5f);
}

// RandomEnemy tries the petrol spacing first, then the normal quota if r1 is at most 0.8, then the
// medium and hard quota if r2 is, and last the record's bands with r3. A pick raises its own quota
// counter and empties the other one if that is full.
TEST_F(Traffic, RandomEnemyFollowsTheRecord) {
    struct Case {
        const char* what;
        RoundParams record;
        int normal, mediumHard, petrol;           // counters before
        // The length shows how far a case gets: none for petrol by spacing, two when a quota
        // decides, three when the bands do.
        std::vector<float> floats;                // r1, r2, r3 as drawn
        std::vector<int> ints;
        int result;
        int normalAfter, mediumHardAfter, petrolAfter;
    };
    // Quarters add up exactly in binary, so 0.25, 0.5 and 0.75 fall right on the band edges.
    const RoundParams quarters(0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 4, 2, 42);
    const Case cases[] = {
        {"petrol spacing reached: no draw at all", quarters, 3, 1, 42, {}, {}, 8, 3, 1, 0},
        {"normal quota at r1 = 0.8", quarters, 0, 0, 0, {0.8f, 0.1f}, {1}, 3, 1, 0, 1},
        {"normal quota, other pick", quarters, 3, 2, 5, {0.0f, 0.1f}, {0}, 0, 4, 2, 6},
        {"r1 above 0.8 skips the normal quota", quarters, 0, 0, 0, {0.81f, 0.5f}, {2}, 4, 0, 1, 1},
        {"medium quota empties a full normal quota", quarters, 4, 1, 0, {0.1f, 0.8f}, {3}, 5, 0, 2, 1},
        {"band edge belongs to the band: normal", quarters, 4, 2, 0, {0.9f, 0.9f, 0.25f}, {1}, 3, 5, 0, 1},
        {"band edge: medium; a full medium quota stays", quarters, 4, 2, 0, {0.9f, 0.9f, 0.5f}, {0}, 1, 0, 3, 1},
        {"band edge: hard", quarters, 1, 0, 0, {0.9f, 0.9f, 0.75f}, {1}, 5, 1, 1, 1},
        {"truck empties both full quotas", quarters, 4, 2, 0, {0.9f, 0.9f, 1.0f}, {1}, 7, 0, 0, 1},
        {"truck leaves quotas in progress", quarters, 3, 1, 0, {0.9f, 0.9f, 0.9f}, {0}, 6, 3, 1, 1},
        {"petrol band (no integer draw)", RoundParams(0, 0, 0, 0, 1, 0, 4, 2, 42), 4, 2, 0, {0.9f, 0.9f, 0.5f}, {},
         8, 0, 0, 1},
        {"above the float sum of the bands: orb", RoundParams(0.1f, 0.1f, 0.1f, 0.1f, 0, 0.1f, 4, 2, 42), 4, 2, 0,
         {0.9f, 0.9f, 0.9f}, {}, 9, 0, 0, 1},
        {"orb band", RoundParams(0, 0, 0, 0, 0, 1, 4, 2, 42), 2, 2, 0, {0.9f, 0.9f, 0.3f}, {}, 9, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gc->roundParams = c.record;
        gc->normalNum = c.normal;
        gc->mediumAndHardNum = c.mediumHard;
        gc->numNeedToPetrol = c.petrol;
        rnd.floats.assign(c.floats.begin(), c.floats.end());
        rnd.ints.assign(c.ints.begin(), c.ints.end());
        EXPECT_EQ(gc->RandomEnemy(), c.result);
        EXPECT_EQ(gc->normalNum, c.normalAfter);
        EXPECT_EQ(gc->mediumAndHardNum, c.mediumHardAfter);
        EXPECT_EQ(gc->numNeedToPetrol, c.petrolAfter);
        EXPECT_TRUE(rnd.floats.empty() && rnd.ints.empty());
        // Clearing keeps the leftovers of a failed case from spoiling the next one.
        rnd.floats.clear();
        rnd.ints.clear();
    }
}

// The counter reaches 42 after 42 other picks, so call 43 gives petrol and sets it back to 0, and
// the same happens at 86 and 129. This holds for whatever numbers are drawn only while the first
// record leaves petrol no band of its own.
TEST_F(Traffic, PetrolEveryFortyThirdCallOfTheFirstRound) {
    gc->trafficRandom = nullptr;   // the world's own source
    gc->roundParams = GameParams::round0[0];
    std::vector<int> petrolAt;
    for (int call = 1; call <= 129; ++call)
        if (gc->RandomEnemy() == 8) petrolAt.push_back(call);
    EXPECT_EQ(petrolAt, (std::vector<int>{43, 86, 129}));
}

}  // namespace
}  // namespace rb::test
