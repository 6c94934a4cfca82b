// Each scene's art: on the pages its load prepares, and freed when the next scene does not use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/SpriteAsset.h"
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
            if (n->sprite && n->sprite->sprite && n->sprite->sprite->texture && !n->sprite->sprite->texture->path.empty()) {
                EXPECT_TRUE(Holds(art, n->sprite->sprite->texture.get())) << n->path() << " draws " << n->sprite->sprite->name;
                ++checked;
            }
    }
    EXPECT_GT(checked, 100u);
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
