// The promotion icon row shared by both scenes: the rebuild and the icon presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDataFixture.h"
#include "platform/render/Texture.h"
#include "promotion/PromotionIcons.h"
#include "support/FakeHttpClient.h"

namespace rb {
namespace {

PromotionAppModel App(const std::string& packageName) {
    PromotionAppModel app;
    app.packageName = packageName;
    return app;
}

struct IconRow : ::testing::Test {
    test::AppDataWorld<test::FakeHttpClient> w;
    PromotionIconRow row;

    IconRow() {
        platform::World& world = w.t.world;
        platform::SceneNode* group = world.CreateNode("promotionComponents");
        group->SetActive(false);
        row.promotionComponents = group;
        for (int i = 0; i < 3; ++i) {
            platform::SceneNode* button = world.CreateNode("icon" + std::to_string(i + 1) + "Bt", group);
            row.buttons[static_cast<std::size_t>(i)] = button;
            row.icons[static_cast<std::size_t>(i)] = world.CreateNode("icon" + std::to_string(i + 1), button);
        }
        // Icons 1 and 3 loaded (3 at another size than the slot's), icon 2 not.
        w.api->promotionIcon1Texture = platform::MakeTexture(192, 192, std::vector<std::uint8_t>(192 * 192 * 4));
        w.api->promotionIcon3Texture = platform::MakeTexture(512, 512, std::vector<std::uint8_t>(512 * 512 * 4));
    }
    bool Active(const platform::NodeRef& n) const { return n.get()->activeSelf(); }
};

TEST_F(IconRow, TheGamesSwitchIsOffSoTheRowStaysHidden) {
    row.promotionComponents.get()->SetActive(true);
    RebuildPromotionIcons(row);
    EXPECT_FALSE(Active(row.promotionComponents));
    EXPECT_FALSE(row.icons[0].get()->sprite.has_value());
}

// What the rebuild does with the switch on: the fill itself.
TEST_F(IconRow, WithTheSwitchOnLoadedIconsAreShownAndTheOthersHidden) {
    FillPromotionIcons(row);
    EXPECT_TRUE(Active(row.promotionComponents));
    EXPECT_TRUE(Active(row.buttons[0]));
    EXPECT_FALSE(Active(row.buttons[1]));
    EXPECT_TRUE(Active(row.buttons[2]));
    // The slot sprite rule: whole texture, centre pivot, 100 px per unit.
    const platform::SpriteAsset& one = *row.icons[0].get()->sprite->sprite;
    EXPECT_FLOAT_EQ(one.width(), 1.92f);
    EXPECT_FLOAT_EQ(one.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(one.pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(row.icons[2].get()->sprite->sprite->height(), 5.12f);
    EXPECT_EQ(row.icons[2].get()->sprite->sprite->texture, w.api->promotionIcon3Texture);

    // Nothing loaded: the row hides.
    w.api->promotionIcon1Texture = nullptr;
    w.api->promotionIcon3Texture = nullptr;
    FillPromotionIcons(row);
    EXPECT_FALSE(Active(row.promotionComponents));
    EXPECT_FALSE(Active(row.buttons[0]));
}

TEST_F(IconRow, APressOpensTheSlotsStorePageWhenItNamesAValidPackage) {
    w.api->apiData.promotionApps.emplace();
    w.api->apiData.promotionApps->icon1 = App("com.example.one");
    w.api->apiData.promotionApps->icon3 = App("com.example.my game");
    test::LogCapture log;
    OnPromotionIconClick(2);  // no slot: nothing
    OnPromotionIconClick(3);  // white space inside: refused and logged
    EXPECT_TRUE(w.t.urls.entries().empty());
    EXPECT_TRUE(log.Has({"com.example.my game", "not a store package name"})) << log.All();
    OnPromotionIconClick(1);
    ASSERT_EQ(w.t.urls.entries().size(), 2u);
    EXPECT_EQ(w.t.urls.entries()[0].url, "market://details?id=com.example.one");
    EXPECT_EQ(w.t.urls.entries()[1].url, "https://play.google.com/store/apps/details?id=com.example.one");
}

}  // namespace
}  // namespace rb
