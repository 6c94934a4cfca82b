// Checks the baked road tiles where a player would see a fault: a visible seam where a blend tile
// meets the tiles below and above it, or the player's x = 0 not lying on asphalt.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Image {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const { return px.get() + 4 * (std::size_t(y) * w + x); }
};

Image load(const std::string& name) {
    Image img;
    std::string path = std::string(RB_ASSET_DIR) + "/art/" + name + ".png";
    int channels = 0;
    img.px.reset(stbi_load(path.c_str(), &img.w, &img.h, &channels, 4));
    return img;
}

// Mean absolute difference (0..255) between row ya of a and row yb of b.
double rowDifference(const Image& a, int ya, const Image& b, int yb) {
    double sum = 0.0;
    for (int x = 0; x < a.w; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(x, ya)[c]) - int(b.at(x, yb)[c]));
    return sum / (a.w * 3.0);
}

struct Blend {
    const char* blend;
    const char* oldTile;
    const char* newTile;
};

TEST(RoadTiles, BlendTilesContinueTheOldMapBelowAndLeadIntoTheNewMapAbove) {
    const Blend blends[] = {{"road_1to2", "road_1", "road_2"}, {"road_2to3", "road_2", "road_3"},
                            {"road_3to4", "road_3", "road_4"}, {"road_4to1", "road_4", "road_1"}};
    for (const Blend& b : blends) {
        SCOPED_TRACE(b.blend);
        Image blend = load(b.blend), oldTile = load(b.oldTile), newTile = load(b.newTile);
        ASSERT_TRUE(blend.px && oldTile.px && newTile.px) << "build the rb_assets target first";
        ASSERT_EQ(blend.w, oldTile.w);
        ASSERT_EQ(blend.h, oldTile.h);
        // Stacked bottom to top [old, blend, new]: the blend's bottom row must look like the old
        // tile's bottom row (which the old tile's top row continues), its top row like the new one's.
        EXPECT_LT(rowDifference(blend, blend.h - 1, oldTile, oldTile.h - 1), 2.0);
        EXPECT_LT(rowDifference(blend, 0, newTile, 0), 2.0);
    }
}

TEST(RoadTiles, PlayerStartColumnIsAsphaltOnEveryTile) {
    for (const char* name : {"road_1", "road_2", "road_3", "road_4", "road_1to2", "road_2to3", "road_3to4", "road_4to1"}) {
        SCOPED_TRACE(name);
        Image img = load(name);
        ASSERT_TRUE(img.px);
        const int x0 = img.w / 2;  // world x = 0 is the tile's centre column
        for (int y = 0; y < img.h; y += 7) {
            const unsigned char* p = img.at(x0, y);
            int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            // asphalt is a dark, nearly grey colour (lane dashes are not on x = 0)
            EXPECT_LT(hi, 150) << "row " << y;
            EXPECT_LT(hi - lo, 40) << "row " << y;
        }
    }
}

}  // namespace
