// The next scene's pages decoded ahead in slices, as a build without threads does it: no page
// is done in one frame, and the scene draws the same whether it comes after the decode-ahead
// is done or before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/OffscreenRenderer.h"
#include "platform/render/AssetCatalog.h"

namespace {

constexpr int kW = 540, kH = 960;

class DecodeAheadInSlices : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!reference_.Open(Font(), &error)) GTEST_SKIP() << "no offscreen GL on this machine: " << error;
        reference_.renderer().SetNearestWhereExact(false);   // pictures the same however many frames came first
        for (const char* name : {"car_player", "truck_a", "petrol_can", "orb", "hud_panel", "boom_3"}) {
            sprites_.push_back(assets_.Sprite(name, &error));
            ASSERT_TRUE(sprites_.back()) << error;
            platform::DrawItem it;
            it.sprite = sprites_.back().get();
            it.position = {-2.0f + 0.6f * static_cast<float>(sprites_.size()), -3.0f + 0.9f * static_cast<float>(sprites_.size()), 0};
            it.color = platform::kWhite;
            raceItems_.push_back(it);
        }
        list_.clear = {0, 0, 0, 1};
    }
    static std::string Font() { return std::string(RB_ASSET_DIR) + "/" + platform::kDefaultFontAsset; }
    // Draws `frames` frames of the home with the race said to come next, then the race's first
    // frame; what that frame shows goes into `shot`.
    void HomeThenRace(platform::OffscreenRenderer& off, int frames, std::vector<int>* pagesAhead, std::vector<uint8_t>* shot) {
        std::string error;
        list_.art = &home_;
        list_.upcoming = &upcoming_;
        list_.items.clear();
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(off.Render(list_, kW, kH, 5, shot, &error)) << error;
            pagesAhead->push_back(off.renderer().stats().pagesAheadQueued);
        }
        list_.art = &race_;
        list_.upcoming = nullptr;
        list_.items = raceItems_;
        ASSERT_TRUE(off.Render(list_, kW, kH, 5, shot, &error)) << error;
    }

    platform::AssetCatalog assets_{RB_ASSET_DIR};
    platform::SceneArt home_{1, 1, assets_.SceneArt("scenes/home.json")}, race_{2, 2, assets_.SceneArt("scenes/race.json")};
    platform::SceneArt upcoming_{1, 0, race_.textures};
    std::vector<platform::SpriteRef> sprites_;
    std::vector<platform::DrawItem> raceItems_;
    platform::DrawList list_;
    platform::OffscreenRenderer reference_;
};

TEST_F(DecodeAheadInSlices, NoPageIsDoneInOneFrameAndTheRaceComesWithNothingLeftToDecode) {
    std::vector<int> ahead;
    std::vector<uint8_t> want, got;
    HomeThenRace(reference_, 1, &ahead, &want);   // threads: the reference picture

    platform::OffscreenRenderer off;
    std::string error;
    ASSERT_TRUE(off.Open(Font(), &error)) << error;
    off.renderer().SetDecodeThreads(false);
    off.renderer().SetNearestWhereExact(false);
    ahead.clear();
    HomeThenRace(off, 60, &ahead, &got);
    const int pages = ahead.front();
    ASSERT_GT(pages, 0);
    // Frame 0 asks; each page then takes frames of its own (every shipped race page is larger
    // than a frame's share of work).
    EXPECT_EQ(ahead[1], pages) << "a page was decoded whole in the first frame that worked on it";
    EXPECT_EQ(ahead[2], pages);
    int framesWithNoneDone = 0;
    for (size_t i = 1; i < ahead.size(); ++i) framesWithNoneDone += ahead[i] == ahead[i - 1] ? 1 : 0;
    EXPECT_GE(framesWithNoneDone, pages) << "some page went whole in one frame";
    EXPECT_EQ(ahead.back(), 0) << "60 frames are enough for all of them";
    EXPECT_EQ(off.renderer().stats().preparedDecodes, 0) << "the race's first frame decodes nothing";
    EXPECT_TRUE(got == want) << "pages decoded in slices draw exactly as pages decoded at once";
}

TEST_F(DecodeAheadInSlices, ARaceThatComesBeforeItsPagesAreDoneFinishesThemAndDrawsTheSame) {
    std::vector<int> ahead;
    std::vector<uint8_t> want;
    HomeThenRace(reference_, 1, &ahead, &want);
    for (int frames : {1, 2, 5, 12}) {   // asked only; partway into the first page; later ones
        platform::OffscreenRenderer off;
        std::string error;
        ASSERT_TRUE(off.Open(Font(), &error)) << error;
        off.renderer().SetDecodeThreads(false);
        off.renderer().SetNearestWhereExact(false);
        std::vector<uint8_t> got;
        ahead.clear();
        HomeThenRace(off, frames, &ahead, &got);
        EXPECT_EQ(off.renderer().stats().pagesAhead, 0) << frames << " frames";
        EXPECT_EQ(off.renderer().stats().artWaits, 0) << frames << " frames";
        EXPECT_TRUE(got == want) << "the race after " << frames << " frames of decoding ahead";
    }
}

}  // namespace
