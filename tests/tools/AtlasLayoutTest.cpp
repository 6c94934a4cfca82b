// The atlas baker: what it keeps of a sprite, what it draws unblended, and pages that hold their
// sprites apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtlasLayout.h"

namespace {

using atlas::Rect;

// An image from rows of characters: '.' transparent, '+' half transparent, '#' opaque.
std::vector<uint8_t> Image(const std::vector<std::string>& rows) {
    // Four bytes a pixel, row by row, with alpha last. The colour is the same throughout, so alpha
    // alone decides the results. Rows must be equally long, as callers take the width from the
    // first.
    std::vector<uint8_t> px;
    for (const auto& row : rows)
        for (char c : row) {
            uint8_t a = c == '#' ? 255 : c == '+' ? 128 : 0;
            px.insert(px.end(), {200, 100, 50, a});
        }
    return px;
}

void ExpectRect(const Rect& r, Rect want, const std::string& what) {
    // Rects are half-open: x1 and y1 lie one past the last pixel, so a full 2 x 2 image is {0, 0,
    // 2, 2}.
    EXPECT_EQ(r.x0, want.x0) << what;
    EXPECT_EQ(r.y0, want.y0) << what;
    EXPECT_EQ(r.x1, want.x1) << what;
    EXPECT_EQ(r.y1, want.y1) << what;
}

}  // namespace

TEST(AtlasLayout, TrimKeepsTheVisiblePartAndOnePixelOfEdge) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rect trim;
    };
    // In "inner blob" the visible pixels span {2, 1, 4, 3}, half-transparent ones included, and
    // one pixel more on each side gives {1, 0, 5, 4}. "touching the edges" would grow to -1 at the
    // left and top and is clamped to 0. An image with nothing visible still keeps one pixel, not
    // an empty rect.
    const Case cases[] = {
        {"inner blob", {"......", "..++..", "..##..", "......", "......"}, {1, 0, 5, 4}},
        {"touching the edges", {"##..", "#...", "...."}, {0, 0, 3, 3}},
        {"all opaque", {"##", "##"}, {0, 0, 2, 2}},
        {"nothing visible", {"...", "..."}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        auto px = Image(c.rows);
        ExpectRect(atlas::TrimRect(px.data(), static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size())), c.trim, c.what);
    }
}

TEST(AtlasLayout, CoreIsOpaqueEvenWhereFilteringReadsAcross) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rect core;
    };
    // In "wider beats taller" the left column has 5 opaque pixels and the block {2, 1, 6, 4} has
    // 12, so the block wins. It loses a pixel at the left, top and bottom but not at the right,
    // where it meets the image edge: {3, 2, 6, 3}.
    const Case cases[] = {
        // The largest opaque block is 4 x 3 at (1,1); one pixel less on every side that has neighbours.
        {"block in a frame", {"......", ".####.", ".####.", ".####.", "......"}, {2, 2, 4, 3}},
        // Sides on the image's own edge keep their pixels: the page repeats them around the sprite.
        {"opaque to the edges", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"wider beats taller", {"#.....", "#.####", "#.####", "#.####", "#....."}, {3, 2, 6, 3}},
        {"half-transparent is not opaque", {"++++", "++++"}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto px = Image(c.rows);
        int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
        Rect core = atlas::OpaqueCore(px.data(), w, h, 1);
        ExpectRect(core, c.core, c.what);
        // Walks the core plus a ring one pixel wide, which is as far as filtering at its border
        // may read. Since y1 and x1 are exclusive, the <= takes in the ring's far side. Ring
        // pixels outside the image are skipped, and so is an empty core.
        for (int y = core.y0 - 1; y <= core.y1; ++y)
            for (int x = core.x0 - 1; x <= core.x1; ++x)
                if (core.area() > 0 && x >= 0 && y >= 0 && x < w && y < h) {
                    EXPECT_EQ(c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)], '#') << c.what << " reads a see-through pixel at " << x << "," << y;
                }
    }
    // All 8 pixels are opaque, but a minimum of 9 in the last argument leaves no core.
    auto px = Image({"####", "####"});
    EXPECT_EQ(atlas::OpaqueCore(px.data(), 4, 2, 9).area(), 0) << "too small to be worth drawing apart";
}

// Art no view shows beyond a width keeps the columns it can show, a few more for filtering, and its
// size: the kept part is drawn where it was.
TEST(AtlasLayout, KeepColumnsCutsWhatNoViewShowsAndKeepsThePlace) {
    // The expected rects are written in terms of the margin, but they hold only up to 20: beyond
    // that the last case's kept columns, ending at 60 + m, would reach its core at 80.
    const int m = atlas::kKeepMargin;
    struct Case {
        const char* what;
        double ppu, halfWidth;
        Rect trim, core, wantTrim, wantCore;
    };
    // The half width is in world units and ppu turns it into pixels: 2.5 at ppu 4 is 10 px either
    // side of 50, so 40 to 60 before the margin. The result is cut to the existing trim, so a
    // closer trim is not widened, and a core with no column left becomes the empty rect.
    const Case cases[] = {
        // 100 px wide, pivot at x = 50: 20 px either side at ppu 10, then the margin.
        {"opaque tile", 10, 2, {0, 0, 100, 10}, {0, 0, 100, 10}, {30 - m, 0, 70 + m, 10}, {30 - m, 0, 70 + m, 10}},
        {"units are world units", 4, 2.5, {0, 0, 100, 10}, {0, 0, 100, 10}, {40 - m, 0, 60 + m, 10}, {40 - m, 0, 60 + m, 10}},
        {"wider than the sprite", 10, 8, {0, 0, 100, 10}, {0, 0, 100, 10}, {0, 0, 100, 10}, {0, 0, 100, 10}},
        {"already trimmed closer", 10, 2, {40, 0, 60, 10}, {42, 1, 58, 9}, {40, 0, 60, 10}, {42, 1, 58, 9}},
        {"core outside what is kept", 10, 1, {0, 0, 100, 10}, {80, 0, 100, 10}, {40 - m, 0, 60 + m, 10}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        atlas::Sprite s;
        s.width = 100;
        s.height = 10;
        s.ppu = c.ppu;
        s.trim = c.trim;
        s.core = c.core;
        atlas::KeepColumns(&s, c.halfWidth);
        ExpectRect(s.trim, c.wantTrim, std::string(c.what) + " (trim)");
        ExpectRect(s.core, c.wantCore, std::string(c.what) + " (core)");
        // The full size must survive the cut, since it is what keeps the remaining part in its old
        // place.
        EXPECT_EQ(s.width, 100) << c.what;
        EXPECT_EQ(s.height, 10) << c.what;
    }
}

TEST(AtlasLayout, PagesHoldEverySpriteApartWithinTheirSize) {
    std::vector<atlas::Sprite> sprites;
    for (int i = 0; i < 40; ++i) {
        atlas::Sprite s;
        s.name = "s" + std::to_string(i);
        // The multipliers scatter the sizes without randomness, so a failure repeats exactly: i =
        // 7 gives 30 + 59 = 89 wide and 20 + 71 = 91 high.
        s.width = 30 + (i * 37) % 200;
        s.height = 20 + (i * 53) % 300;
        s.trim = {1, 2, s.width - 1, s.height};
        s.group = i % 3 == 0 ? "home" : "race";
        sprites.push_back(s);
    }
    atlas::Sprite big;   // big art packs apart from the small things
    big.name = "road";
    big.width = 1536;
    big.height = 542;
    big.trim = {0, 0, 1536, 542};
    big.group = "race";
    for (int i = 0; i < 4; ++i) sprites.push_back(big);
    // Besides returning the pages, packing writes page, x and y into the sprites passed in; the
    // checks below compare the two.
    auto pages = atlas::PackPages(sprites);
    size_t placed = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto& page = pages[p];
        EXPECT_LE(page.width, atlas::kMaxPageSide);
        EXPECT_LE(page.height, atlas::kMaxPageSide);
        for (size_t a = 0; a < page.sprites.size(); ++a) {
            const auto& s = sprites[static_cast<size_t>(page.sprites[a])];
            EXPECT_EQ(s.page, static_cast<int>(p));
            EXPECT_EQ(s.group, page.group);
            // A sprite takes up its trimmed size on the page, not its full width and height.
            int w = s.trim.x1 - s.trim.x0, h = s.trim.y1 - s.trim.y0;
            EXPECT_GE(s.x - atlas::kPad, 0);
            EXPECT_GE(s.y - atlas::kPad, 0);
            EXPECT_LE(s.x + w + atlas::kPad, page.width);
            EXPECT_LE(s.y + h + atlas::kPad, page.height);
            for (size_t b = a + 1; b < page.sprites.size(); ++b) {
                const auto& o = sprites[static_cast<size_t>(page.sprites[b])];
                int ow = o.trim.x1 - o.trim.x0, oh = o.trim.y1 - o.trim.y0;
                // Two padded rects are apart if one lies wholly beside, above or below the other,
                // which leaves at least twice kPad between the sprites themselves.
                bool apart = s.x + w + atlas::kPad <= o.x - atlas::kPad || o.x + ow + atlas::kPad <= s.x - atlas::kPad ||
                             s.y + h + atlas::kPad <= o.y - atlas::kPad || o.y + oh + atlas::kPad <= s.y - atlas::kPad;
                EXPECT_TRUE(apart) << s.name << " and " << o.name << " overlap with their padding";
            }
            ++placed;
            EXPECT_EQ(s.name == "road", page.name.find("big") != std::string::npos) << s.name << " on " << page.name;
        }
    }
    // A sprite listed twice would overlap itself on one page or fail the page check on another, so
    // with those checks an equal count means each was placed exactly once.
    EXPECT_EQ(placed, sprites.size());
}

TEST(AtlasLayout, EqualSizedSpritesTakeTheirPlacesInListOrder) {
    // C libraries sort equal sizes in different orders; the pages must not depend on it.
    std::vector<atlas::Sprite> sprites;
    for (int i = 0; i < 30; ++i) {
        atlas::Sprite s;
        s.name = "s" + std::to_string(i);
        s.width = i % 3 == 0 ? 64 : 40 + i;   // ten of them 64x48, the rest all different
        s.height = i % 3 == 0 ? 48 : 30 + 2 * i;
        s.trim = {0, 0, s.width, s.height};
        s.group = "race";
        sprites.push_back(s);
    }
    atlas::PackPages(sprites);
    // Steps through the 64x48 sprites in pairs of neighbours: 0 and 3, 3 and 6, up to 24 and 27.
    for (int i = 3; i < 30; i += 3) {
        const auto &before = sprites[static_cast<size_t>(i - 3)], &s = sprites[static_cast<size_t>(i)];
        // Positions can be compared only within one page, so a split pair ends the test here.
        ASSERT_EQ(before.page, s.page);
        // Later means lower on the page, or further right in the same row.
        EXPECT_TRUE(before.y < s.y || (before.y == s.y && before.x < s.x))
            << before.name << " at " << before.x << "," << before.y << " and " << s.name << " at " << s.x << "," << s.y;
    }
}
