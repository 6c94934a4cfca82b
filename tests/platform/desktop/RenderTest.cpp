// Offscreen renders checked where it matters: colours at the places sprites must cover, order,
// text, batching and screenshots. Runs on Mesa's software GL with no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/DesktopBackend.h"
#include "platform/backend/sdl/OffscreenRenderer.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

namespace {

using platform::Color;
using platform::DrawItem;
using platform::DrawList;
using platform::SpriteRef;

constexpr int kW = 540, kH = 960;   // 96 pixels per world unit, half-width 2.8125

// The channels are ints, so tests can add them up without wrapping at 255.
struct Rgb {
    int r, g, b;
};

// A test fills list_, calls Render and looks at pixels_. The list keeps its items between renders,
// so a second Render draws them all again together with what was added since, unless the test
// clears them.
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A machine that cannot open the renderer skips these tests instead of failing them.
        if (!off_.Open(std::string(RB_ASSET_DIR) + "/" + platform::kDefaultFontAsset, &error))
            GTEST_SKIP() << "no offscreen GL on this machine: " << error;
        list_.clear = {0, 0, 0, 1};
    }

    // Renders the list and keeps the image.
    void Render() {
        std::string error;
        // The 5 is half the view's height in world units, so 960 pixels cover 10 units. That is
        // where the 96 used throughout these tests comes from.
        ASSERT_TRUE(off_.Render(list_, kW, kH, 5, &pixels_, &error)) << error;
    }
    // A scene whose art is this sprite's page, drawn once with the sprite in it; art kept later
    // goes into art_.
    void StartScene(const SpriteRef& sprite) {
        // The list points at art_ itself, so a test can change the kept textures later. It then
        // raises version to announce the change and leaves scene as it is, because the scene is
        // still the same one.
        art_.version = art_.scene = 1;
        art_.textures = {sprite->texture};
        list_.art = &art_;
        Add(sprite, -1, 0);
        Render();
    }
    // The colour at a world point of the last render.
    Rgb At(float x, float y) const {
        // World y points up and image rows run down, so y is subtracted. The point (1, 2) is
        // column 366, row 288. The point must lie inside the view, as nothing here checks the
        // bounds.
        int px = static_cast<int>(x * 96 + kW / 2.0f), py = static_cast<int>(kH / 2.0f - y * 96);
        const uint8_t* p = &pixels_[(static_cast<size_t>(py) * kW + static_cast<size_t>(px)) * 4];
        return {p[0], p[1], p[2]};
    }

    // The sprite is w / ppu by h / ppu world units: 8 by 8 pixels at 8 a unit make a 1 by 1
    // square.
    static SpriteRef Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float ppu) {
        std::vector<uint8_t> px(static_cast<size_t>(w * h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        return platform::MakeSprite("solid", platform::MakeTexture(w, h, std::move(px)), ppu);
    }
    // The returned reference points into the vector, so it must be used before the next Add, which
    // may move the items. The item holds a plain pointer, so the caller has to keep the sprite
    // alive until the list has been rendered.
    DrawItem& Add(const SpriteRef& s, float x, float y, Color tint = platform::kWhite) {
        DrawItem it;
        it.sprite = s.get();
        it.position = {x, y, 0};
        it.color = tint;
        list_.items.push_back(it);
        return list_.items.back();
    }

    platform::OffscreenRenderer off_;
    DrawList list_;
    platform::SceneArt art_;
    std::vector<uint8_t> pixels_;
};

}  // namespace

TEST_F(OffscreenRender, TintedSpriteAtItsPlaceWithAlphaDoneRight) {
    SpriteRef white = Solid(8, 8, 255, 255, 255, 255, 8);   // 1 x 1 world unit
    Add(white, 1, 2, {1, 0, 0, 1});
    Add(white, -1, -2, {1, 1, 1, 0.5f});
    // Left texel opaque blue, right texel fully transparent but red: filtering between them must
    // not bring the hidden red out (the texture is premultiplied before upload).
    std::vector<uint8_t> edge = {0, 0, 255, 255, 255, 0, 0, 0};
    // At one pixel a unit the two texel centres lie at x -0.5 and 0.5, so filtering mixes the two
    // colours between those points.
    SpriteRef fringe = platform::MakeSprite("edge", platform::MakeTexture(2, 1, edge), 1);   // 2 x 1 units
    Add(fringe, 0, -4);
    Render();

    Rgb red = At(1, 2);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    // The sprite spans x from 0.5 to 1.5, so 1.6 is outside it and 1.4 inside.
    EXPECT_EQ(At(1.6f, 2).r, 0) << "the sprite is exactly one unit wide";
    EXPECT_EQ(At(1.4f, 2).r, 255);
    Rgb half = At(-1, -2);
    // Half of 255 over black is 127.5; the tolerance takes up the rounding.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 128, 2);
    Rgb between = At(0.2f, -4);   // 70 % of the way to the transparent texel
    // Filtering straight alpha would give a red of 0.7 * 255 = 178 and an alpha of 0.3, which
    // comes out at about 54 on black.
    EXPECT_LT(between.r, 8) << "straight-alpha filtering leaks the hidden colour";
    // Blue has 30 % of the weight left: 0.3 * 255 = 76.5.
    EXPECT_NEAR(between.b, 77, 12);
}

TEST_F(OffscreenRender, RotationPivotScaleAndFlip) {
    SpriteRef bar = Solid(4, 1, 255, 255, 255, 255, 2);   // 2 x 0.5 units
    DrawItem& up = Add(bar, -1.5f, 2, {0, 1, 0, 1});
    up.rotation = 90;
    DrawItem& slant = Add(bar, 1.5f, 2, {0, 0, 1, 1});
    slant.rotation = 30;

    // A copy of the sprite with its pivot moved to the bottom-left corner. Placed at (-2, -2) and
    // scaled 2 by 1, it covers x from -2 to 0 and y from -2 to -1, and the checks below look just
    // inside and just outside that.
    auto corner = std::make_shared<platform::SpriteAsset>(*Solid(8, 8, 255, 255, 255, 255, 8));
    corner->pivot = {0, 0};
    DrawItem& big = Add(corner, -2, -2, {1, 0, 0, 1});
    big.scale = {2, 1};

    std::vector<uint8_t> lr = {255, 0, 0, 255, 0, 0, 255, 255};   // left red, right blue
    SpriteRef two = platform::MakeSprite("lr", platform::MakeTexture(2, 1, lr), 1);
    Add(two, -1, -4);
    DrawItem& flipped = Add(two, 1.5f, -4);
    flipped.flipX = true;
    Render();

    // The upright bar covers x from -1.75 to -1.25 and y from 1 to 3. Lying flat it would have
    // reached x -0.8, which the next check finds empty.
    EXPECT_EQ(At(-1.5f, 2.8f).g, 255) << "turned upright by 90 degrees";
    EXPECT_EQ(At(-0.8f, 2).g, 0);
    // 0.866 and 0.5 are the cosine and sine of 30 degrees, so the point lies 0.8 along the turned
    // bar, counter-clockwise. The point 0.8 to the right of the centre is 0.4 away from that axis,
    // beyond the bar's half thickness of 0.25.
    EXPECT_EQ(At(1.5f + 0.8f * 0.866f, 2 + 0.8f * 0.5f).b, 255) << "along the 30-degree axis";
    EXPECT_EQ(At(1.5f + 0.8f, 2).b, 0);
    EXPECT_EQ(At(-0.2f, -1.5f).r, 255) << "pivot at the bottom-left, twice as wide";
    EXPECT_EQ(At(-2.2f, -1.5f).r, 0);
    EXPECT_EQ(At(-1, -2.2f).r, 0);
    // The samples are taken at texel centres, where the neighbouring texel has almost no weight.
    EXPECT_GT(At(-1.5f, -4).r, 240);
    EXPECT_GT(At(1.0f, -4).b, 240) << "flipped: blue on the left";
    EXPECT_GT(At(2.0f, -4).r, 240);
}

TEST_F(OffscreenRender, DrawingOrderBySortingOrderThenNearerZ) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    platform::BehaviourRegistry registry;
    platform::World world(assets, registry);
    SpriteRef white = Solid(8, 8, 255, 255, 255, 255, 8);
    // The nodes share their sprite and their x and y, so colour, order and z are all that tells
    // them apart.
    auto make = [&](const char* name, Color c, int order, float z) {
        platform::SceneNode* n = world.CreateNode(name);
        n->localPosition = {0, 0, z};
        n->sprite = platform::SpritePart{white, c, true, order};
        return n;
    };
    platform::SceneNode* blue = make("blue", {0, 0, 1, 1}, 1, -1);   // nearer: drawn last of order 1
    make("green", {0, 1, 0, 1}, 1, 0);
    make("red", {1, 0, 0, 1}, 0, -5);                                 // lowest order: under both
    world.BuildDrawList(list_);
    list_.clear = {0, 0, 0, 1};
    Render();
    // Order is compared before z. Red has the nearest z, -5, but its order 0 puts it under both
    // others; within order 1, blue at -1 covers green at 0.
    EXPECT_EQ(At(0, 0).b, 255);
    blue->SetActive(false);
    // Render reads the list and not the world, so the list has to be built again before the hidden
    // node disappears from the picture.
    world.BuildDrawList(list_);
    Render();
    EXPECT_EQ(At(0, 0).g, 255);
    EXPECT_EQ(At(0, 0).r, 0);
}

TEST_F(OffscreenRender, TextIsDrawnAlignedOnItsAnchor) {
    struct Case { platform::TextAlign align; const char* text; };
    const Case cases[] = {{platform::TextAlign::Left, "SCORE 120"},
                          {platform::TextAlign::Center, "SCORE 120"},
                          {platform::TextAlign::Right, "SCORE 120"},
                          {platform::TextAlign::Center, "TWO\nLINES"}};
    for (const Case& c : cases) {
        platform::TextPart text;
        text.text = c.text;
        text.size = 0.5f;   // 48 pixels a line
        text.align = c.align;
        // Each case is measured alone; text left over from the one before would widen the box
        // found below.
        list_.items.clear();
        DrawItem it;
        it.text = &text;
        it.position = {0, 1, 0};   // pixel (270, 384)
        it.color = {0, 1, 0, 1};
        list_.items.push_back(it);
        Render();
        // The box starts inside out, so the first lit pixel sets all four sides.
        int minX = kW, maxX = -1, minY = kH, maxY = -1, full = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t g = pixels_[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4 + 1];
                // Pixels less than half covered are soft glyph edges and would blur the measured
                // box.
                if (g < 128) continue;
                full += g == 255;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        SCOPED_TRACE(c.text);
        // Stops here when nothing was drawn, because the box would still be inside out and the
        // checks below would fail with misleading numbers.
        ASSERT_GT(full, 200) << "solid glyph pixels";
        int width = maxX - minX, height = maxY - minY;
        bool twoLines = std::string(c.text).find('\n') != std::string::npos;
        EXPECT_GT(width, twoLines ? 100 : 200);
        if (c.align == platform::TextAlign::Left) {
            // The tolerance leaves room for the small gap a font keeps beside a glyph.
            EXPECT_NEAR(minX, 270, 6);
        } else if (c.align == platform::TextAlign::Right) {
            EXPECT_NEAR(maxX, 270, 6);
        } else {
            EXPECT_NEAR((minX + maxX) / 2.0, 270, 6);
        }
        if (twoLines) {
            EXPECT_GT(height, 75);   // caps of two 48-pixel lines
            EXPECT_LT(height, 100);
        } else {
            EXPECT_GT(height, 28);
            EXPECT_LT(height, 48);
        }
        EXPECT_NEAR((minY + maxY) / 2.0, 384, 10) << "the block is centred on its anchor";
    }
}

TEST_F(OffscreenRender, SceneArtAndTextTakeAFewDrawCalls) {
    // One scene's art lies on its atlas pages; glyphs have pages of their own. Art drawn after text
    // that it does not overlap joins the art's batch.
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    std::vector<SpriteRef> art;
    for (const char* name : {"car_player", "car_normal_a", "car_shadow", "petrol_can", "orb"}) {
        art.push_back(assets.Sprite(name, &error));
        ASSERT_TRUE(art.back()) << error;
    }
    // The five sprites take turns along a diagonal from (-2.5, -4.5) to about (2.48, 4.46), so the
    // batching has to cope with a change of sprite at every item.
    for (int i = 0; i < 200; ++i) Add(art[static_cast<size_t>(i) % art.size()], -2.5f + 0.025f * i, -4.5f + 0.045f * i);
    // The vector gets its full size at once, so the pointers the items take to its elements stay
    // valid.
    std::vector<platform::TextPart> texts(5);
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].text = "TEXT " + std::to_string(i);
        DrawItem it;
        it.text = &texts[i];
        it.position = {0, 4.0f - static_cast<float>(i), 0};
        list_.items.push_back(it);
        // Copies items 0, 7, 14, 21 and 28. They lie at y -3.24 or below, while the texts are at 4
        // down to 0, so these copies overlap no text and may be drawn with the earlier art.
        list_.items.push_back(list_.items[i * 7]);   // art after text again
    }
    Render();
    EXPECT_LE(off_.renderer().stats().drawCalls, 4) << "a scene's art batches on its pages, glyphs on theirs";
    // The art makes 205 quads by itself, so 210 cannot be reached without the glyphs.
    EXPECT_GE(off_.renderer().stats().quads, 210);
    EXPECT_GT(At(-2.5f, -4.5f).r + At(-2.5f, -4.5f).g + At(-2.5f, -4.5f).b, 0) << "the player car is drawn";
}

TEST_F(OffscreenRender, BatchesLongerThanTheIndicesReachLandEachQuadInItsPlace) {
    // 5000 red then 5000 green quads on a 100 x 100 grid: the green batch starts inside the first
    // window of 8192 quads the 16-bit indices reach and runs on into the second.
    SpriteRef red = Solid(3, 3, 255, 0, 0, 255, 96), green = Solid(3, 3, 0, 255, 0, 255, 96);
    // 100 columns of 0.05625 units fill the 5.625-unit width and 100 rows of 0.1 fill the height.
    // A cell is 5.4 by 9.6 pixels and a quad 3 by 3, so neighbours do not touch, and a misplaced
    // quad leaves its own cell black.
    auto cell = [](int i, float* x, float* y) {
        *x = -2.8125f + (static_cast<float>(i % 100) + 0.5f) * 0.05625f;
        *y = 5.0f - (static_cast<float>(i / 100) + 0.5f) * 0.1f;
    };
    for (int i = 0; i < 10000; ++i) {
        float x = 0, y = 0;
        cell(i, &x, &y);
        Add(i < 5000 ? red : green, x, y);
    }
    Render();
    // Faults are counted, so a broken batch gives one message with the first bad index instead of
    // thousands.
    int wrong = 0, firstWrong = -1;
    for (int i = 0; i < 10000; ++i) {
        float x = 0, y = 0;
        cell(i, &x, &y);
        Rgb c = At(x, y);
        // The colours must match exactly: black means a missing quad, and the other colour one
        // that landed in the wrong cell.
        bool ok = i < 5000 ? (c.r == 255 && c.g == 0) : (c.g == 255 && c.r == 0);
        if (!ok && wrong++ == 0) firstWrong = i;
    }
    EXPECT_EQ(wrong, 0) << "quads missing or misplaced, the first at " << firstWrong;
    EXPECT_EQ(At(0, 0).b, 0);
    EXPECT_EQ(off_.renderer().stats().quads, 10000);
}

TEST_F(OffscreenRender, EachFrameIsDrawnAtItsOwnSizeAndViewHeight) {
    // The renderer keeps the view scale it gave the GL and sets it again only when it changes: a
    // frame of another size or view height after one must not draw at the last one's scale.
    SpriteRef red = Solid(8, 8, 255, 0, 0, 255, 8), green = Solid(8, 8, 0, 255, 0, 255, 8);
    Add(red, 1, 1);    // one unit squares either side of the centre
    Add(green, -1, -1);
    struct View {
        int w, h;
        float halfHeight;
    };
    const View views[] = {{540, 960, 5}, {960, 540, 5}, {540, 960, 2.5f}, {540, 960, 5}, {200, 200, 4}};
    for (const View& v : views) {
        std::string error;
        std::vector<uint8_t> px;
        ASSERT_TRUE(off_.Render(list_, v.w, v.h, v.halfHeight, &px, &error)) << error;
        const float ppu = static_cast<float>(v.h) / (2 * v.halfHeight);
        auto at = [&](float x, float y) {
            int ix = static_cast<int>(x * ppu + v.w / 2.0f), iy = static_cast<int>(v.h / 2.0f - y * ppu);
            const uint8_t* p = &px[(static_cast<size_t>(iy) * static_cast<size_t>(v.w) + static_cast<size_t>(ix)) * 4];
            return Rgb{p[0], p[1], p[2]};
        };
        std::string what = std::to_string(v.w) + "x" + std::to_string(v.h) + " showing " + std::to_string(v.halfHeight) + " units up";
        EXPECT_EQ(at(1.3f, 1.3f).r, 255) << what;
        EXPECT_EQ(at(-1.3f, -1.3f).g, 255) << what;
        EXPECT_EQ(at(1, 1.7f).r, 0) << what << ": the square reaches only half a unit up";
        EXPECT_EQ(at(0.3f, 1).r, 0) << what << ": and half a unit across";
    }
}

TEST_F(OffscreenRender, OpaqueArtDrawnUnblendedGivesTheBlendedPicture) {
    // A busy frame of the game's art, rotated, scaled, flipped and tinted, overlapping in every
    // order: with wholly opaque art drawn unblended it must match the picture of everything
    // blended in drawing order, but for a few levels where filtering reaches past the art's edge.
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    std::vector<SpriteRef> art;
    for (const char* name : {"road_1", "car_player", "truck_a", "car_shadow", "petrol_can", "orb", "hud_panel", "boom_3"}) {
        art.push_back(assets.Sprite(name, &error));
        ASSERT_TRUE(art.back()) << error;
    }
    // Four road pieces 2.825 units apart run up the view as a background for everything drawn
    // after them.
    for (int i = 0; i < 4; ++i) Add(art[0], 0.25f, -4.2f + 2.825f * static_cast<float>(i));
    for (int i = 0; i < 120; ++i) {
        // Since 37 and 120 share no factor, the 120 items take 120 different heights in scattered
        // order, and later items fall both above and below earlier ones. The index skips art[0],
        // the road. An i that divides by both 9 and 11, such as 99, takes the first tint.
        DrawItem& it = Add(art[1 + static_cast<size_t>(i) % (art.size() - 1)], -2.6f + 0.043f * static_cast<float>(i % 121),
                           -4.6f + 0.077f * static_cast<float>((i * 37) % 120),
                           i % 9 == 0 ? Color{1, 0.5f, 0.5f, 1} : i % 11 == 0 ? Color{1, 1, 1, 0.6f} : platform::kWhite);
        it.rotation = i % 4 == 0 ? static_cast<float>(i * 7 % 90) : 0;
        it.scale = {i % 5 == 0 ? 1.7f : 1.0f, i % 6 == 0 ? 1.4f : 1.0f};
        it.flipX = i % 3 == 0;
        it.flipY = i % 13 == 0;
    }
    Render();
    // The picture is copied because the next Render writes over pixels_.
    std::vector<uint8_t> cores = pixels_;
    // If nothing were drawn unblended, both renders would take the same path and the comparison
    // would show nothing.
    EXPECT_GT(off_.renderer().stats().opaquePixels, 0) << "some of the frame is drawn without blending";
    off_.renderer().SetOpaqueCores(false);
    Render();
    // Switched back on before the checks. The stats still describe the render made while it was
    // off.
    off_.renderer().SetOpaqueCores(true);
    EXPECT_EQ(off_.renderer().stats().opaquePixels, 0);
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        int d = std::abs(static_cast<int>(pixels_[i]) - static_cast<int>(cores[i]));
        worst = std::max(worst, d);
        differing += d > 2;
    }
    EXPECT_LE(worst, 8);
    // The picture has 540 * 960 * 4 = 2073600 channel values, so at most 207 of them may differ by
    // more than 2 levels.
    EXPECT_LE(differing, pixels_.size() / 10000) << "channel values more than 2 levels apart";
}

TEST_F(OffscreenRender, ArtOneToOneOnPixelsIsSampledNearestWithTheFilteredPicture) {
    // A busy 36 x 24 texture at this view's 96 pixels a unit: texels land one to one on pixels.
    std::vector<uint8_t> px(36 * 24 * 4);
    // The product scatters the values, so neighbouring texels differ strongly and any blending
    // between them shows.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    // Raises alpha to at least 40, so that no texel is invisible and each can affect the picture.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(std::max<size_t>(px[i], 40));
    SpriteRef art = platform::MakeSprite("busy", platform::MakeTexture(36, 24, std::move(px)), 96);
    // The shift is in pixels; the division by 96 turns it into world units.
    auto frame = [&](float shiftX, float shiftY) {
        list_.items.clear();
        for (int i = 0; i < 6; ++i) {
            // Whole pixels for the edges of an even-sized sprite about its centre.
            DrawItem& it = Add(art, (static_cast<float>(i * 50 - 120) + shiftX) / 96, (static_cast<float>(i * 31 - 80) + shiftY) / 96);
            it.flipX = i % 2 == 1;
            it.flipY = i % 3 == 2;
        }
        Render();
        return pixels_;
    };
    auto worst = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int w = 0;
        for (size_t i = 0; i < a.size(); ++i) w = std::max(w, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
        return w;
    };
    std::vector<uint8_t> onPixels = frame(0, 0);
    EXPECT_EQ(off_.renderer().stats().nearestQuads, 6);
    // The reference pictures are made with nearest sampling off: one on whole pixels and one a
    // fraction off them.
    off_.renderer().SetNearestWhereExact(false);
    std::vector<uint8_t> filtered = frame(0, 0), filteredOff = frame(0.3f, -0.4f);
    EXPECT_EQ(off_.renderer().stats().nearestQuads, 0);
    off_.renderer().SetNearestWhereExact(true);
    EXPECT_LE(worst(onPixels, filtered), 1) << "nearest sampling where texels are pixels gives the filtered picture";
    // Shows that the shift really changes a filtered picture. Without this the next check could
    // pass with art on which a shift makes no difference.
    EXPECT_GT(worst(filteredOff, filtered), 40) << "a fraction of a pixel off, filtering blends texels";
    // Nearest sampling is on again, so the shifts of 0.3 and -0.4 are rounded away and the frame
    // matches the unshifted one.
    EXPECT_LE(worst(frame(0.3f, -0.4f), onPixels), 1) << "art a fraction off whole pixels is drawn on them";

    // Turned or scaled art keeps filtering.
    list_.items.clear();
    Add(art, 0, 0).rotation = 10;
    Add(art, 1, 1).scale = {1.5f, 1};
    Render();
    EXPECT_EQ(off_.renderer().stats().nearestQuads, 0);
}

TEST_F(OffscreenRender, RoadTilesAFractionOffOneToOneAreSampledNearestWithNoSeam) {
    // The road as the race draws it on the 1080x1920 reference screen: tiles of 542 texels
    // stacked 2.825 units apart land on 542.4 pixels each, at whatever fraction of a pixel the
    // scroll leaves them. Drawn nearest they must still meet with no gap row and give the
    // filtered picture but for a level or two.
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    SpriteRef road = assets.Sprite("road_1", &error);
    ASSERT_TRUE(road) << error;
    list_.clear = {1, 0, 1, 1};   // magenta shows through any seam
    auto frame = [&](float scroll) {
        list_.items.clear();
        for (int i = 0; i < 6; ++i) Add(road, 0.25f, -7.0625f + 2.825f * static_cast<float>(i) + scroll);
        std::vector<uint8_t> out;
        EXPECT_TRUE(off_.Render(list_, 1080, 1920, 5, &out, &error)) << error;
        return out;
    };
    for (int warm = 0; warm < 8 && off_.renderer().stats().nearestQuads == 0; ++warm) frame(0);
    for (float scroll : {0.0f, 0.0013f, 0.0026f, 0.0031f, 0.4444f, 1.2345f, 2.8111f}) {
        SCOPED_TRACE(scroll);
        std::vector<uint8_t> nearest = frame(scroll);
        EXPECT_EQ(off_.renderer().stats().nearestQuads, off_.renderer().stats().quads) << "every road tile in view is sampled nearest";
        off_.renderer().SetNearestWhereExact(false);
        std::vector<uint8_t> filtered = frame(scroll);
        off_.renderer().SetNearestWhereExact(true);
        int seamRows = 0;
        for (size_t row = 0; row < 1920; ++row) {
            const uint8_t* p = &nearest[(row * 1080 + 540) * 4];
            seamRows += p[0] == 255 && p[1] == 0 && p[2] == 255;
        }
        EXPECT_EQ(seamRows, 0) << "rows where the clear colour shows between tiles";
        double sum = 0;
        size_t apart = 0;
        for (size_t i = 0; i < nearest.size(); ++i) {
            int d = std::abs(static_cast<int>(nearest[i]) - static_cast<int>(filtered[i]));
            sum += d;
            apart += d > 2;
        }
        EXPECT_LT(sum / static_cast<double>(nearest.size()), 1.0) << "mean difference from the filtered picture, in levels";
        EXPECT_LT(apart, nearest.size() / 20) << "channel values more than 2 levels from the filtered picture";
    }
}

TEST_F(OffscreenRender, TheNextScenesArtDecodesWhileThisOneDrawsAndGoesIfThatSceneDoesNotCome) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    platform::SceneArt home{1, 1, assets.SceneArt("scenes/home.json")}, race{2, 2, assets.SceneArt("scenes/race.json")};
    platform::SceneArt upcoming{1, 0, race.textures}, none{2, 0, {}};
    auto drawFrames = [&](const platform::SceneArt& art, const platform::SceneArt& next, int frames) {
        list_.art = &art;
        list_.upcoming = &next;
        for (int i = 0; i < frames; ++i) Render();
    };
    const platform::RenderStats& stats = off_.renderer().stats();
    drawFrames(home, none, 1);
    const size_t homeBytes = stats.textureBytes;
    drawFrames(home, upcoming, 3);
    EXPECT_GT(stats.pagesAhead, 0) << "the race's own pages decode while the home draws";
    EXPECT_EQ(stats.textureBytes, homeBytes) << "but reach the GPU only once the home's pages are gone";
    const int waits = stats.artWaits;
    drawFrames(race, none, 1);
    EXPECT_EQ(stats.preparedDecodes, 0) << "the race's first frame decodes nothing";
    EXPECT_EQ(stats.pagesAhead, 0);
    EXPECT_EQ(stats.artWaits, waits);

    // Told of a scene that then does not come, the pages decoded for it go with the next load.
    platform::SceneArt homeAgain{3, 3, home.textures}, raceAgain{3, 0, race.textures}, homeOnceMore{4, 4, home.textures};
    drawFrames(homeAgain, none, 1);
    drawFrames(homeAgain, raceAgain, 3);
    EXPECT_GT(stats.pagesAhead, 0);
    drawFrames(homeOnceMore, none, 1);
    EXPECT_EQ(stats.pagesAhead, 0) << "pages of a scene that did not come are let go";
    list_.upcoming = nullptr;
    list_.art = nullptr;
}

TEST_F(OffscreenRender, AWindowsFirstFramesSampleFilteredUntilNearestPipelinesAreBuilt) {
    // A fresh renderer, drawing to its window as the game does, art one to one on pixels.
    platform::OffscreenRenderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Open(std::string(RB_ASSET_DIR) + "/" + platform::kDefaultFontAsset, &error)) << error;
    SpriteRef art = Solid(36, 24, 200, 100, 50, 255, 96);
    list_.items.clear();
    Add(art, 0, 0);
    int frames = 0;
    // frames ends as the number of frames drawn before the first one with a nearest quad. 0 would
    // mean the first frame had it already, and 30 means it never came, which fails the upper limit
    // below.
    for (; frames < 30; ++frames) {
        fresh.renderer().Render(list_, kW, kH, 5);
        if (fresh.renderer().stats().nearestQuads > 0) break;
        // This test calls the inner renderer directly, so it also has to make the call that
        // follows a presented frame.
        fresh.renderer().AfterPresent();
    }
    EXPECT_GE(frames, 1) << "the first frame does not wait for nearest sampling's pipelines";
    EXPECT_LE(frames, 8) << "nearest sampling is taken up within a few frames";
}

TEST_F(OffscreenRender, TexturesLiveAsLongAsTheirOwnersAndTextIsLaidOutOnce) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    SpriteRef car = assets.Sprite("car_player", &error);
    ASSERT_TRUE(car) << error;
    SpriteRef runtime = Solid(16, 16, 0, 255, 0, 255, 16);
    platform::TextPart text;
    text.text = "SCORE 1";
    Add(car, -1, 0);
    Add(runtime, 1, 0);
    DrawItem t;
    t.text = &text;
    t.position = {0, 3, 0};
    list_.items.push_back(t);
    Render();
    // This reads the renderer's live counters, and textLayouts keeps counting from render to
    // render. The values to compare with are therefore copied out before the next Render.
    const auto& stats = off_.renderer().stats();
    int textures = stats.ownTextures;
    size_t bytes = stats.textureBytes;
    int layouts = stats.textLayouts;
    Render();
    EXPECT_EQ(stats.textLayouts, layouts) << "an unchanged text is not laid out again";
    text.text = "SCORE 2";
    Render();
    EXPECT_EQ(stats.textLayouts, layouts + 1);

    // The runtime texture goes with its sprite, the art page with the last sprite on it.
    list_.items.erase(list_.items.begin() + 1);
    // The item was taken out first because it holds a plain pointer to the sprite. This reset
    // drops the last owner, and the next Render notices that the texture is gone.
    runtime.reset();
    Render();
    EXPECT_EQ(stats.ownTextures, textures - 1);
    EXPECT_EQ(stats.textureBytes, bytes - 16 * 16 * 4);
    list_.items.erase(list_.items.begin());
    // The catalog is still alive here, so this also shows that the catalog does not keep a page in
    // memory by itself.
    car.reset();
    Render();
    EXPECT_EQ(stats.ownTextures, textures - 2) << "the page is freed once nothing holds it";
}

TEST_F(OffscreenRender, TextsPreparedWithTheSceneDrawAsTheyWouldHaveWithoutBeingLaidOutAgain) {
    // Two lists of the same texts: the first laid out ahead (as a scene load does), the second
    // not; the first list's frame lays out and bakes nothing, and both give the same picture.
    std::vector<platform::TextPart> ahead(3), plain(3);
    const char* words[] = {"SCORE 120", "BEST 9", "GO!"};
    DrawList second;
    second.clear = list_.clear;
    for (size_t i = 0; i < ahead.size(); ++i) {
        ahead[i].text = plain[i].text = words[i];
        // Separate TextPart objects with equal words and sizes, so the second list cannot use the
        // layouts made for the first. That is why the count rises from 3 to 6 below.
        ahead[i].size = plain[i].size = 0.3f + 0.2f * static_cast<float>(i);
        DrawItem it;
        it.position = {-1, 3.0f - 2.0f * static_cast<float>(i), 0};
        // The stretch makes preparing and drawing agree on scaled text too, not just on text at
        // its plain size.
        it.scale = {1, 1.5f};
        it.text = &ahead[i];
        list_.items.push_back(it);
        it.text = &plain[i];
        second.items.push_back(it);
    }
    const auto& stats = off_.renderer().stats();
    // The view and the 5 must be those Render uses, since the pixel size of the glyphs follows
    // from them.
    off_.renderer().PrepareText(list_, platform::ViewRect{0, 0, kW, kH}, 5);
    EXPECT_EQ(stats.textLayouts, 3);
    EXPECT_GT(stats.glyphsBaked, 0);
    int baked = stats.glyphsBaked;
    Render();
    EXPECT_EQ(stats.textLayouts, 3) << "the prepared layouts are the ones drawn";
    EXPECT_EQ(stats.glyphsBaked, baked);
    std::vector<uint8_t> prepared = pixels_;
    std::string error;
    ASSERT_TRUE(off_.Render(second, kW, kH, 5, &pixels_, &error)) << error;
    EXPECT_EQ(stats.textLayouts, 6);
    EXPECT_TRUE(prepared == pixels_) << "text laid out ahead draws the same picture";
    // A counter counts on: its digits were baked with the scene.
    ahead[0].text = "SCORE 4567890";
    // BEST 9 contained neither 3 nor 1, so this text needs digits that had not been drawn at its
    // size. An unchanged count shows that they were baked along with the first text.
    ahead[1].text = "BEST 31";
    Render();
    EXPECT_EQ(stats.glyphsBaked, baked);
}

TEST_F(OffscreenRender, ArtKeptMidSceneDecodesAheadAndArtLetGoIsFreed) {
    // A scene starts with its own page; a road map's page kept after its first frame is decoded in
    // the background and drawn without a decode in the frame; once no longer kept it leaves the GPU
    // though its sprite lives on (the scene's nodes hold it).
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    SpriteRef car = assets.Sprite("car_player", &error), road = assets.Sprite("road_2", &error);
    ASSERT_TRUE(car && road) << error;
    ASSERT_NE(car->texture, road->texture) << "road art is on pages of its own";
    StartScene(car);
    platform::SceneArt& art = art_;
    const auto& stats = off_.renderer().stats();
    // What the car's page takes up by itself; growth beyond this means that the road's page has
    // arrived.
    const size_t sceneBytes = stats.textureBytes;
    const size_t roadBytes = static_cast<size_t>(road->texture->width) * static_cast<size_t>(road->texture->height) * 4;

    art.textures.push_back(road->texture);
    ++art.version;
    size_t uploadFrames = 0;
    // The decode runs in the background, so the number of frames is not known beforehand. The
    // limit of 500 turns a page that never arrives into a failed check instead of a hang.
    for (int frame = 0; frame < 500 && (stats.textureBytes == sceneBytes || stats.artUploading > 0); ++frame) {
        size_t before = stats.uploadedBytes;
        Render();
        if (stats.uploadedBytes > before) {
            ++uploadFrames;
            EXPECT_LE(stats.uploadedBytes - before, platform::GlRenderer::kUploadBytesPerFrame) << "one frame's share";
        }
        // Waits while the page is still being decoded. Once its texture exists, the frames follow
        // one another without a pause.
        if (stats.textureBytes == sceneBytes) usleep(10000);
    }
    EXPECT_EQ(stats.textureBytes, sceneBytes + roadBytes) << "uploaded once decoded, before anything draws it";
    EXPECT_EQ(stats.artUploading, 0);
    // At most one share goes up in a frame, so the page needs at least this many frames.
    EXPECT_GE(uploadFrames, roadBytes / platform::GlRenderer::kUploadBytesPerFrame) << "spread over frames";
    Add(road, 0, -2);
    Render();
    EXPECT_EQ(stats.firstDrawDecodes, 0);
    EXPECT_EQ(stats.artWaits, 0);
    Rgb r = At(0, -2);
    EXPECT_GT(r.r + r.g + r.b, 0) << "the road is drawn";

    // The page is dropped from the kept art and its item from the list, but the road variable
    // still owns the sprite. What frees the GPU copy is thus the changed art list and not the end
    // of the texture.
    art.textures.pop_back();
    ++art.version;
    list_.items.pop_back();
    Render();
    EXPECT_EQ(stats.textureBytes, sceneBytes) << "let go: freed though its sprite lives";
    // The page is no longer in art.textures, so nothing prepares it and the frame that draws it
    // has to decode it.
    Add(road, 0, -2);
    Render();
    EXPECT_EQ(stats.firstDrawDecodes, 1) << "art drawn unkept still draws, and is counted";
    EXPECT_GE(stats.peakTextureBytes, sceneBytes + roadBytes);
}

TEST_F(OffscreenRender, PagesKeptTogetherAreMadeEachInAFrameThatUploadsNothingElse) {
    // Making a texture costs a software GL milliseconds by itself (it sets up the memory), so a
    // frame makes at most one and uploads no rows besides.
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    SpriteRef car = assets.Sprite("car_player", &error), one = assets.Sprite("road_1", &error), two = assets.Sprite("road_2", &error);
    ASSERT_TRUE(car && one && two) << error;
    ASSERT_NE(one->texture, two->texture);
    StartScene(car);
    platform::SceneArt& art = art_;
    const auto& stats = off_.renderer().stats();
    // The bytes to expect once both road pages have joined the scene's own, at four bytes a pixel.
    const size_t all = stats.textureBytes + 4 * (static_cast<size_t>(one->texture->width) * static_cast<size_t>(one->texture->height) +
                                                 static_cast<size_t>(two->texture->width) * static_cast<size_t>(two->texture->height));
    art.textures.push_back(one->texture);
    art.textures.push_back(two->texture);
    ++art.version;
    int made = 0;
    for (int frame = 0; frame < 500 && (stats.textureBytes < all || stats.artUploading > 0); ++frame) {
        size_t bytes = stats.textureBytes, uploaded = stats.uploadedBytes;
        Render();
        // No texture was made in this frame: it either uploaded rows or found nothing decoded yet.
        // The pause gives the decoder time, and the frame is not counted.
        if (stats.textureBytes == bytes) {
            usleep(2000);
            continue;
        }
        ++made;
        // textureBytes grows when a texture is made and uploadedBytes when rows go up, so one may
        // change here but not both.
        EXPECT_EQ(stats.uploadedBytes, uploaded) << "frame " << frame << " made a texture and uploaded rows too";
    }
    EXPECT_EQ(made, 2) << "one page made a frame";
    EXPECT_EQ(stats.textureBytes, all);
    EXPECT_EQ(stats.artUploading, 0);
}

TEST_F(OffscreenRender, ArtDrawnWhilePartwayToTheGpuIsFinishedInThatFrame) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    SpriteRef car = assets.Sprite("car_player", &error), road = assets.Sprite("road_2", &error);
    ASSERT_TRUE(car && road) << error;
    StartScene(car);
    platform::SceneArt& art = art_;
    const auto& stats = off_.renderer().stats();
    const size_t sceneBytes = stats.textureBytes;
    art.textures.push_back(road->texture);
    ++art.version;
    // Stops right after the frame that made the texture, at which point its rows are still to
    // come.
    for (int frame = 0; frame < 500 && stats.textureBytes == sceneBytes; ++frame) {
        Render();
        if (stats.textureBytes == sceneBytes) usleep(10000);
    }
    // If the page were already complete, the draw below would have nothing to finish and the test
    // would check nothing.
    ASSERT_EQ(stats.artUploading, 1) << "the page takes more than a frame";
    Add(road, 0, -2);
    Add(road, 1, 3);
    Render();
    // Two sprites draw from the page, but it is finished once and counts as one wait.
    EXPECT_EQ(stats.artWaits, 1);
    EXPECT_EQ(stats.artUploading, 0);

    platform::OffscreenRenderer fresh;   // decodes and uploads the page whole when it is drawn
    ASSERT_TRUE(fresh.Open(std::string(RB_ASSET_DIR) + "/" + platform::kDefaultFontAsset, &error)) << error;
    // Without the art list the fresh renderer has no pages to prepare and must load them as it
    // meets them. The copied items still point at the sprites held above.
    DrawList unprepared = list_;
    unprepared.art = nullptr;
    std::vector<uint8_t> whole;
    ASSERT_TRUE(fresh.Render(unprepared, kW, kH, 5, &whole, &error)) << error;
    EXPECT_TRUE(whole == pixels_) << "every row of the page is up";
}

TEST_F(OffscreenRender, ArtDecodedAheadIsTheArtDrawnAndWhatIsNotTakenIsLetGo) {
    platform::AssetCatalog assets(RB_ASSET_DIR);
    std::string error;
    std::vector<SpriteRef> art;
    for (const char* name : {"road_1", "car_player", "truck_a", "petrol_can", "orb", "hud_panel", "boom_3"}) {
        art.push_back(assets.Sprite(name, &error));
        ASSERT_TRUE(art.back()) << error;
        Add(art.back(), -2.0f + 0.6f * static_cast<float>(art.size()), -3.0f + 0.9f * static_cast<float>(art.size()));
    }
    Render();   // decoded as drawn: the reference
    std::vector<uint8_t> reference = pixels_;

    std::vector<platform::TextureRef> race = assets.SceneArt("scenes/race.json"), home = assets.SceneArt("scenes/home.json");
    ASSERT_GE(race.size(), 2u);
    // Looks for a page that home uses and race does not. Pages are compared by identity, which
    // works because both lists come from the same catalog.
    auto homeOnly = std::find_if(home.begin(), home.end(), [&](const platform::TextureRef& t) {
        return std::find(race.begin(), race.end(), t) == race.end();
    });
    ASSERT_NE(homeOnly, home.end());
    // A weak pointer watches the page without keeping it alive.
    std::weak_ptr<platform::Texture> untaken = *homeOnly;
    platform::OffscreenRenderer ahead;
    ASSERT_TRUE(ahead.Open(std::string(RB_ASSET_DIR) + "/" + platform::kDefaultFontAsset, &error)) << error;
    ahead.renderer().PrefetchArt({*homeOnly, race[0], race[1]});
    // Gives up the test's own hold on the page, and homeOnly may not be used after this. If the
    // page is still alive, something else is holding it.
    home.clear();
    // The scene that arrives is race, so the two race pages can be used and the home page must be
    // dropped within this call, before anything is drawn.
    ahead.renderer().PrepareArt(platform::SceneArt{1, 1, race});
    EXPECT_TRUE(untaken.expired()) << "art decoded ahead for a scene that did not come is not kept";
    std::vector<uint8_t> drawn;
    ASSERT_TRUE(ahead.Render(list_, kW, kH, 5, &drawn, &error)) << error;
    EXPECT_TRUE(drawn == reference) << "pages decoded ahead draw exactly as pages decoded when drawn";
}

TEST_F(OffscreenRender, RuntimeTextureFollowsItsVersionAndBadPixelsDrawNothing) {
    SpriteRef s = Solid(4, 4, 255, 0, 0, 255, 4);
    Add(s, 0, 0);
    Render();
    EXPECT_EQ(At(0, 0).r, 255);
    // The pixels change but the version does not, so the renderer has no sign of it and goes on
    // drawing the red copy.
    s->texture->rgba.assign(s->texture->rgba.size(), 255);   // now white
    Render();
    EXPECT_EQ(At(0, 0).g, 0) << "unchanged version: not uploaded again";
    ++s->texture->version;
    Render();
    EXPECT_EQ(At(0, 0).g, 255);
    // A 4 by 4 texture needs 64 bytes. The version is raised as well, otherwise the renderer would
    // not look at the pixels again.
    s->texture->rgba.resize(3);   // broken: the frame still renders, the sprite is skipped
    ++s->texture->version;
    Render();
    EXPECT_EQ(At(0, 0).g, 0);
}

TEST(OffscreenShot, HeadlessShotWritesAPngOfTheScreenSize) {
    platform::InstallOffscreenShots();
    platform::AssetCatalog assets(RB_ASSET_DIR);
    platform::BehaviourRegistry registry;
    platform::World world(assets, registry);
    world.camera().screenWidth = 270;
    world.camera().screenHeight = 480;
    platform::HeadlessBackend backend;
    // The process id keeps test runs at the same time from writing to the same file.
    std::string file = ::testing::TempDir() + "shot_" + std::to_string(::getpid()) + ".png", error;
    if (!backend.Screenshot(world, file, &error)) {
        // Lack of a GL context is the one failure that leads to a skip; any other error fails the
        // test.
        ASSERT_NE(error.find("OpenGL ES 2.0"), std::string::npos) << "a failed context names what was asked for: " << error;
        GTEST_SKIP() << error;
    }
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPngSize(file, &w, &h));
    // The size comes from the world's camera, set to 270 by 480 above, and not from a fixed
    // picture size.
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    std::remove(file.c_str());
    EXPECT_FALSE(backend.Screenshot(world, "/no/such/dir/x.png", &error));
    EXPECT_NE(error.find("/no/such/dir/x.png"), std::string::npos) << error;
}

TEST(OffscreenShot, MissingFontIsNamed) {
    platform::OffscreenRenderer off;
    std::string error;
    EXPECT_FALSE(off.Open("/no/such/font.ttf", &error));
    // Without GL the font may not be reached at all, so this error says nothing about how a
    // missing font is reported.
    if (error.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << error;
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}
