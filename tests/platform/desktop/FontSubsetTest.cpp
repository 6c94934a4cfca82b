// The font the build ships is cut down to the game's glyphs: every text the game can draw must
// look exactly as with the full font (same glyph shapes, advances, kerning and line metrics).
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/gl/FontFace.h"

namespace {

TEST(FontSubset, DrawsEveryPrintableAsciiTextAsTheFullFont) {
    platform::FontFace full, cut;
    std::string error;
    ASSERT_TRUE(full.Load(RB_FONT_SOURCE, &error)) << error;
    ASSERT_TRUE(cut.Load(std::string(RB_ASSET_DIR) + "/fonts/DejaVuSans-Bold.ttf", &error)) << error;
    for (char a = ' '; a <= '~'; ++a) {
        for (int px : {24, 48}) {
            const auto want = full.Bake(static_cast<uint32_t>(a), px), got = cut.Bake(static_cast<uint32_t>(a), px);
            EXPECT_EQ(got.coverage, want.coverage) << "glyph '" << a << "' at " << px << " px";
            EXPECT_EQ(got.xoff, want.xoff);
            EXPECT_EQ(got.yoff, want.yoff);
        }
        // Every pair, so kerning counts; a second line, so line metrics count.
        for (char b = ' '; b <= '~'; ++b) {
            const std::string text = std::string{a, b} + "\n" + b;
            const auto want = full.LayoutText(text, 48, platform::TextAlign::Center);
            const auto got = cut.LayoutText(text, 48, platform::TextAlign::Center);
            ASSERT_EQ(got.glyphs.size(), want.glyphs.size()) << text;
            for (size_t i = 0; i < want.glyphs.size(); ++i) {
                EXPECT_EQ(got.glyphs[i].x, want.glyphs[i].x) << "\"" << text << "\"";
                EXPECT_EQ(got.glyphs[i].y, want.glyphs[i].y) << "\"" << text << "\"";
            }
            EXPECT_EQ(got.width, want.width) << "\"" << text << "\"";
            EXPECT_EQ(got.height, want.height) << "\"" << text << "\"";
        }
    }
}

}  // namespace
