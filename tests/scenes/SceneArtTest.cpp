// Each scene's art: on the pages its load prepares, and freed when the next scene does not use it;
// each road map's art kept from before it can be drawn until it is passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/SpriteAsset.h"
#include "race/GameController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace {

bool Holds(const platform::SceneArt& art, const platform::Texture* t) {
    return std::any_of(art.textures.begin(), art.textures.end(), [&](const platform::TextureRef& r) { return r.get() == t; });
}

}  // namespace

TEST(SceneArt, EverySpriteARaceDrawsIsOnItsPreparedPages) {
    rb::test::TestWorld t;
    ASSERT_TRUE(t.Load(1));
    const platform::SceneArt& art = t.world.sceneArt();
    ASSERT_FALSE(art.textures.empty()) << "the race has atlas pages";
    // Explosion frames are looked up by name when an explosion starts, mid-race.
    std::string error;
    for (int i = 0; i < 8; ++i) {
        auto frame = t.assets.Sprite("boom_" + std::to_string(i), &error);
        ASSERT_TRUE(frame) << error;
        EXPECT_TRUE(Holds(art, frame->texture.get())) << frame->name << " would be loaded when first drawn";
    }
    // Twenty seconds in, the road is full of clones of the scene's templates.
    size_t checked = 0;
    for (int second = 0; second < 20; ++second) {
        t.RunFor(1);
        for (const auto& n : t.world.nodes())
            if (n->activeInHierarchy() && n->sprite && n->sprite->sprite && n->sprite->sprite->texture &&
                !n->sprite->sprite->texture->path.empty()) {
                EXPECT_TRUE(Holds(art, n->sprite->sprite->texture.get())) << n->path() << " draws " << n->sprite->sprite->name;
                ++checked;
            }
    }
    EXPECT_GT(checked, 100u);
}

TEST(SceneArt, EachRoadMapIsKeptFromBeforeItIsDrawnUntilItIsPassed) {
    // Five rounds at full speed, each fast-forwarded to shortly before its end: through every map
    // switch and back to map one. Road art is on pages of its own, one per map and transition.
    rb::test::ResetProcessState();
    rb::test::TestWorld t;
    ASSERT_TRUE(t.Load(1));
    auto* gc = t.world.FindBehaviour<rb::GameController>();
    ASSERT_NE(gc, nullptr);
    if (auto* car = gc->player.get()) car->SetActive(false);   // no car of its own: nothing slows the road
    std::map<const platform::Texture*, std::string> roadPages;
    std::string error;
    for (const char* name : {"road_1", "road_1to2", "road_2", "road_2to3", "road_3", "road_3to4", "road_4", "road_4to1"}) {
        auto sprite = t.assets.Sprite(name, &error);
        ASSERT_TRUE(sprite) << error;
        ASSERT_TRUE(roadPages.emplace(sprite->texture.get(), name).second) << name << " shares a page with other road art";
    }
    std::map<const platform::Texture*, long> listedSince;   // road pages listed now, and from which frame
    size_t most = 0;
    int midRounds = 0;
    for (long frame = 0; midRounds < 6 && frame < 20000; ++frame) {
        rb::CarParams::speed = rb::CarParams::MAX_SPEED;
        rb::GameParams::seconds = 100;
        t.Frame();
        std::map<const platform::Texture*, long> listed;
        for (const auto& ref : t.world.sceneArt().textures)
            if (roadPages.count(ref.get())) listed[ref.get()] = listedSince.count(ref.get()) ? listedSince[ref.get()] : frame;
        listedSince = listed;
        most = std::max(most, listed.size());
        for (const auto& n : t.world.nodes()) {
            if (!n->activeInHierarchy() || !n->sprite || !n->sprite->sprite) continue;
            auto road = roadPages.find(n->sprite->sprite->texture.get());
            if (road == roadPages.end()) continue;
            auto since = listed.find(road->first);
            ASSERT_NE(since, listed.end()) << road->second << " is drawn but not kept, at frame " << frame;
            // Kept with the scene's load, or half a second ahead: time to decode in the background.
            EXPECT_TRUE(since->second == 0 || frame - since->second >= 30)
                << road->second << " drawn at frame " << frame << ", kept only from frame " << since->second;
        }
        bool transition = false;
        for (const platform::NodeRef* tr : {&gc->one2two, &gc->two2three, &gc->three2four, &gc->four2one})
            transition |= gc->maphead == tr->get() || gc->maptail == tr->get();
        if (rb::GameParams::S > 50 && rb::GameParams::S < 1000 && !transition) {
            EXPECT_EQ(listed.size(), 1u) << "mid-round only the map's own road is kept, at frame " << frame;
            if (++midRounds < 6) rb::GameParams::S = rb::GameParams::S_TO_PASS - 150;   // on to the next switch
        }
    }
    ASSERT_EQ(midRounds, 6) << "five rounds passed";
    EXPECT_LE(most, 3u) << "at most the map passed, its transition and the map coming";
    EXPECT_EQ(gc->stage, 1);
    ASSERT_EQ(listedSince.size(), 1u);
    EXPECT_EQ(roadPages[listedSince.begin()->first], "road_2") << "every other road released";
}

TEST(SceneArt, AScenesPagesGoWithItUnlessTheNextUsesThem) {
    rb::test::TestWorld t;
    ASSERT_TRUE(t.Load(0));
    t.Frame();
    std::vector<std::weak_ptr<platform::Texture>> homePages;
    for (const auto& p : t.world.sceneArt().textures) homePages.push_back(p);
    t.world.LoadScene(1);
    t.Frame();
    const platform::SceneArt& race = t.world.sceneArt();
    int freed = 0, kept = 0;
    for (const auto& w : homePages) {
        auto alive = w.lock();
        if (alive) {
            EXPECT_TRUE(Holds(race, alive.get())) << alive->path << " outlives the home scene though the race does not use it";
            ++kept;
        } else {
            ++freed;
        }
    }
    EXPECT_GT(freed, 0) << "the home scene's own pages are released";
    EXPECT_GT(kept, 0) << "the pages both scenes share stay";
}
