// Checks the baked road tiles where a player would see a fault: a visible seam where a blend tile
// meets the tiles below and above it, the player's x = 0 not lying on asphalt, or the atlas
// dropping columns of a tile that a view shows or changing its colours more than measured.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/ViewLayout.h"
#include "platform/services/Json.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const { return px.get() + 4 * (std::size_t(y) * w + x); }
};

Image loadFile(const std::string& path) {
    Image img;
    int channels = 0;
    img.px.reset(stbi_load(path.c_str(), &img.w, &img.h, &channels, 4));
    return img;
}

Image load(const std::string& name) { return loadFile(std::string(RB_ART_MASTER_DIR) + "/" + name + ".png"); }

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

platform::Json ReadJson(const std::string& path) {
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    std::optional<platform::Json> doc = platform::Json::Parse(text.str(), &error);
    EXPECT_TRUE(doc) << path << ": " << error;
    return doc ? *doc : platform::Json();
}

struct RoadTileNode {
    std::string sprite;
    double x = 0;         // world x (no node of the race turns)
    bool scaled = false;  // it or a parent has a scale
};

// Every node that draws a road tile.
void RoadTileNodes(const platform::Json& node, double parentX, bool parentScaled, std::vector<RoadTileNode>* out) {
    const double x = parentX + node.Member("position").Element(0).AsDouble();
    const bool scaled = parentScaled || node.Has("scale");
    const std::string sprite = node.Member("sprite").Member("name").AsText();
    if (sprite.rfind("road_", 0) == 0) out->push_back({sprite, x, scaled});
    const platform::Json children = node.Member("children");
    for (std::size_t i = 0; i < children.Size(); ++i) RoadTileNodes(children.Element(i), x, scaled, out);
}

// The widest view (9:16 of the 10-unit tall camera, wider screens get bars) shows the middle
// columns of a road tile; the atlas keeps those and at least one more pixel on each side for
// filtering, and drops the rest. That holds only while every tile sits unscaled at x = 0.
TEST(RoadTiles, TheAtlasKeepsEveryColumnTheWidestViewShowsAndNoMore) {
    std::vector<RoadTileNode> tiles;
    const platform::Json scene = ReadJson(std::string(RB_ART_SRC_DIR) + "/../scenes/race.json");
    for (std::size_t i = 0; i < scene.Member("nodes").Size(); ++i) RoadTileNodes(scene.Member("nodes").Element(i), 0, false, &tiles);
    ASSERT_GE(tiles.size(), 8u * 12u);
    for (const RoadTileNode& t : tiles) {
        EXPECT_EQ(t.x, 0.0) << t.sprite << " is not at x = 0";
        EXPECT_FALSE(t.scaled) << t.sprite << " is scaled: the kept columns would not cover the view";
    }

    const double halfView = platform::Camera{}.halfHeight * platform::kWidestViewAspect;
    const platform::Json sprites = ReadJson(std::string(RB_ASSET_DIR) + "/art/atlas.json").Member("sprites");
    for (const char* name : {"road_1", "road_2", "road_3", "road_4", "road_1to2", "road_2to3", "road_3to4", "road_4to1"}) {
        SCOPED_TRACE(name);
        const platform::Json s = sprites.Member(name);
        ASSERT_TRUE(s.IsObject()) << "not in the atlas";
        const double ppu = s.Member("ppu").AsDouble(), width = s.Member("size").Element(0).AsDouble();
        const double pivotX = s.Member("pivot").Element(0).AsDouble() * width;
        const double keptFrom = s.Member("offset").Element(0).AsDouble();
        const double keptTo = keptFrom + s.Member("rect").Element(2).AsDouble();
        // World x of the kept columns' outer edges.
        const double left = (keptFrom - pivotX) / ppu, right = (keptTo - pivotX) / ppu;
        EXPECT_LE(left, -halfView - 1 / ppu);
        EXPECT_GE(right, halfView + 1 / ppu);
        EXPECT_LT(keptTo - keptFrom, 0.8 * width) << "the columns no view shows are still on the page";
    }
}

// Road pages are stored with a 256-colour palette: what the game draws may differ from the baked
// tile, within the error measured when that was chosen, and stays fully opaque. Measured per tile:
// largest error in one channel 14 (road_1) to 47 (road_3to4) levels of 255; mean 0.17 (road_2) to
// 1.08 (road_3to4) levels.
TEST(RoadTiles, PalettePagesKeepTheTilesColoursWithinTheMeasuredError) {
    const platform::Json atlas = ReadJson(std::string(RB_ASSET_DIR) + "/art/atlas.json");
    for (const char* name : {"road_1", "road_2", "road_3", "road_4", "road_1to2", "road_2to3", "road_3to4", "road_4to1"}) {
        SCOPED_TRACE(name);
        const platform::Json s = atlas.Member("sprites").Member(name);
        const platform::Json page = atlas.Member("pages").Element(static_cast<std::size_t>(s.Member("page").AsInt()));
        EXPECT_TRUE(page.Member("palette").AsBool()) << "the road page is stored with all its colours";
        Image tile = load(name), shipped = loadFile(std::string(RB_ASSET_DIR) + "/art/" + page.Member("file").AsText());
        ASSERT_TRUE(tile.px && shipped.px);
        const int px = s.Member("rect").Element(0).AsInt(), py = s.Member("rect").Element(1).AsInt();
        const int w = s.Member("rect").Element(2).AsInt(), h = s.Member("rect").Element(3).AsInt();
        const int ox = s.Member("offset").Element(0).AsInt(), oy = s.Member("offset").Element(1).AsInt();
        int worst = 0, seeThrough = 0;
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* a = tile.at(ox + x, oy + y);
                const unsigned char* b = shipped.at(px + x, py + y);
                if (b[3] != 255) ++seeThrough;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int(a[c]) - int(b[c]));
                    worst = std::max(worst, d);
                    sum += d;
                }
            }
        EXPECT_EQ(seeThrough, 0);
        EXPECT_LE(worst, 47) << "largest error in one channel";
        EXPECT_LE(sum / (3.0 * w * h), 1.1) << "mean error";
    }
}

}  // namespace
