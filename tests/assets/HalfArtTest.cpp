// The half-size atlas pages that small views draw: each a faithful half of its full page, with the
// same sprites at the same world size, so the game cannot tell which set it draws.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/render/AssetCatalog.h"
#include "platform/services/Json.h"

namespace {

const std::string kArt = std::string(RB_ASSET_DIR) + "/art/";

platform::Json ReadManifest(const std::string& name) {
    std::ifstream f(kArt + name);
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    std::optional<platform::Json> doc = platform::Json::Parse(text.str(), &error);
    EXPECT_TRUE(doc) << kArt << name << ": " << error;
    return doc ? *doc : platform::Json();
}

struct Page {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const { return px.get() + 4 * (std::size_t(y) * std::size_t(w) + std::size_t(x)); }
};

Page LoadPage(const std::string& file) {
    Page p;
    int channels = 0;
    p.px.reset(stbi_load((kArt + file).c_str(), &p.w, &p.h, &channels, 4));
    return p;
}

double Num(const platform::Json& j, const char* key, std::size_t i) { return j.Member(key).Element(i).AsDouble(); }

// The half page's pixel (x, y) as the full page halved gives it, premultiplied: the 2x2 it covers.
void HalvedFull(const Page& fp, int x, int y, double want[4]) {
    for (int c = 0; c < 4; ++c) want[c] = 0;
    for (int d = 0; d < 4; ++d) {
        const int fx = std::min(2 * x + d % 2, fp.w - 1), fy = std::min(2 * y + d / 2, fp.h - 1);
        const unsigned char* p = fp.at(fx, fy);
        for (int c = 0; c < 3; ++c) want[c] += p[c] * p[3] / 255.0 / 4;
        want[3] += p[3] / 4.0;
    }
}

// True when the PNG file stores its pixels as indices into a palette (colour type 3).
bool StoredWithPalette(const std::string& file) {
    std::ifstream f(kArt + file, std::ios::binary);
    char header[26] = {};
    f.read(header, sizeof header);
    return f && header[25] == 3;
}

TEST(HalfArt, EveryPageHasAHalfCopyWithTheSameSpritesAtTheSameWorldSize) {
    const platform::Json full = ReadManifest("atlas.json"), half = ReadManifest("atlas_half.json");
    ASSERT_TRUE(half.IsObject()) << "no half-size atlas was baked";
    ASSERT_EQ(half.Member("pages").Size(), full.Member("pages").Size());
    std::vector<Page> fullPages, halfPages;
    for (std::size_t i = 0; i < full.Member("pages").Size(); ++i) {
        const platform::Json f = full.Member("pages").Element(i), h = half.Member("pages").Element(i);
        const std::string file = f.Member("file").AsText();
        SCOPED_TRACE(file);
        EXPECT_EQ(h.Member("file").AsText(), "pages_half/" + file.substr(file.find('/') + 1));
        EXPECT_EQ(h.Member("group").AsText(), f.Member("group").AsText());
        EXPECT_EQ(h.Member("palette").AsBool(), f.Member("palette").AsBool());
        EXPECT_EQ(h.Member("width").AsInt(), (f.Member("width").AsInt() + 1) / 2);
        EXPECT_EQ(h.Member("height").AsInt(), (f.Member("height").AsInt() + 1) / 2);
        fullPages.push_back(LoadPage(file));
        halfPages.push_back(LoadPage(h.Member("file").AsText()));
        ASSERT_TRUE(fullPages.back().px && halfPages.back().px);
        EXPECT_EQ(halfPages.back().w, h.Member("width").AsInt());
        EXPECT_EQ(halfPages.back().h, h.Member("height").AsInt());
    }

    const platform::Json fullSprites = full.Member("sprites"), halfSprites = half.Member("sprites");
    EXPECT_EQ(halfSprites.Keys(), fullSprites.Keys());
    for (const std::string& name : fullSprites.Keys()) {
        SCOPED_TRACE(name);
        const platform::Json f = fullSprites.Member(name), h = halfSprites.Member(name);
        ASSERT_TRUE(h.IsObject());
        const int page = f.Member("page").AsInt();
        ASSERT_EQ(h.Member("page").AsInt(), page);
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(Num(h, "pivot", k), Num(f, "pivot", k));
            EXPECT_DOUBLE_EQ(Num(h, "size", k) / h.Member("ppu").AsDouble(), Num(f, "size", k) / f.Member("ppu").AsDouble())
                << "not the same world size";
            // The sprite's region starts at the same place of the picture.
            EXPECT_DOUBLE_EQ(Num(h, "rect", k) - Num(h, "offset", k), (Num(f, "rect", k) - Num(f, "offset", k)) / 2);
        }
        // What is drawn covers the full set's drawn pixels, and looks like them at half size.
        const int x0 = int(Num(h, "rect", 0)), y0 = int(Num(h, "rect", 1));
        const int x1 = x0 + int(Num(h, "rect", 2)), y1 = y0 + int(Num(h, "rect", 3));
        EXPECT_LE(x0 * 2, Num(f, "rect", 0));
        EXPECT_LE(y0 * 2, Num(f, "rect", 1));
        EXPECT_GE(x1 * 2, Num(f, "rect", 0) + Num(f, "rect", 2));
        EXPECT_GE(y1 * 2, Num(f, "rect", 1) + Num(f, "rect", 3));
        const Page &fp = fullPages[std::size_t(page)], &hp = halfPages[std::size_t(page)];
        ASSERT_TRUE(x1 <= hp.w && y1 <= hp.h);
        double diff = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                double want[4];
                HalvedFull(fp, x, y, want);
                const unsigned char* q = hp.at(x, y);
                for (int c = 0; c < 3; ++c) diff += std::abs(q[c] * q[3] / 255.0 - want[c]);
                diff += std::abs(q[3] - want[3]);
            }
        // A page stored with 256 colours adds their error (at most 2.28 measured, on shared_0's icons).
        const platform::Json halfPage = half.Member("pages").Element(std::size_t(page));
        const double limit = !halfPage.Member("palette").AsBool() && StoredWithPalette(halfPage.Member("file").AsText()) ? 2.5 : 2.0;
        EXPECT_LE(diff / (4.0 * (x1 - x0) * (y1 - y0)), limit) << "mean difference from the full page halved (levels of 255)";
        // The core, drawn unblended, is opaque on the half page.
        if (h.Has("core")) {
            const double rx = Num(h, "rect", 0) - Num(h, "offset", 0), ry = Num(h, "rect", 1) - Num(h, "offset", 1);
            int seeThrough = 0;
            for (int y = int(std::lround(ry + Num(h, "core", 1))); y < int(std::lround(ry + Num(h, "core", 3))); ++y)
                for (int x = int(std::lround(rx + Num(h, "core", 0))); x < int(std::lround(rx + Num(h, "core", 2))); ++x)
                    seeThrough += hp.at(x, y)[3] != 255;
            EXPECT_EQ(seeThrough, 0) << "pixels of the opaque core are not opaque";
        }
    }
}

// What a small view downloads is mostly the half pages with art of every kind on them: stored with
// 256 colours and alpha where that holds their colours, else with 6 bits a value (the race's soft
// smoke and fire). Premultiplied, against the full page halved, the largest and the mean error of a
// value stay what was measured (palette: 50.5 and 0.75; 6 bits: 4.6 and 0.77), and opaque stays opaque.
TEST(HalfArt, PagesKeepTheirColoursWithinTheMeasuredError) {
    const platform::Json full = ReadManifest("atlas.json"), half = ReadManifest("atlas_half.json");
    ASSERT_TRUE(half.IsObject());
    int paletted = 0;
    for (std::size_t i = 0; i < half.Member("pages").Size(); ++i) {
        const platform::Json h = half.Member("pages").Element(i);
        const std::string file = h.Member("file").AsText();
        if (h.Member("palette").AsBool()) continue;   // the road's opaque pages: RoadTiles holds theirs
        SCOPED_TRACE(file);
        const bool palette = StoredWithPalette(file);
        paletted += palette;
        const Page fp = LoadPage(full.Member("pages").Element(i).Member("file").AsText()), hp = LoadPage(file);
        ASSERT_TRUE(fp.px && hp.px);
        double worst = 0, sum = 0;
        long values = 0;
        int opaqueLost = 0;
        for (int y = 0; y < hp.h; ++y)
            for (int x = 0; x < hp.w; ++x) {
                double want[4];
                HalvedFull(fp, x, y, want);
                const unsigned char* q = hp.at(x, y);
                if (want[3] == 0 && q[3] == 0) continue;
                opaqueLost += want[3] == 255 && q[3] != 255;
                for (int c = 0; c < 4; ++c) {
                    const double d = std::abs((c < 3 ? q[c] * q[3] / 255.0 : q[3]) - want[c]);
                    worst = std::max(worst, d);
                    sum += d;
                    ++values;
                }
            }
        EXPECT_EQ(opaqueLost, 0) << "opaque pixels made see-through";
        EXPECT_LE(worst, palette ? 51 : 5) << "largest error of a value (levels of 255)";
        EXPECT_LE(sum / double(values), 0.8) << "mean error of a value (levels of 255)";
    }
    // The home's pages and the shared one (every scene's) are the ones that reach the quality.
    EXPECT_GE(paletted, 3) << "the half pages are stored with all their colours";
}

// The catalog reads the set it is told to: sprites from the half pages, as large in the world.
TEST(HalfArt, TheCatalogGivesTheHalfSetsSpritesTheFullSetsWorldSize) {
    platform::AssetCatalog fullArt(RB_ASSET_DIR), halfArt(RB_ASSET_DIR);
    halfArt.UseArtSet(platform::ArtSet::Half);
    for (const std::string& name : ReadManifest("atlas.json").Member("sprites").Keys()) {
        SCOPED_TRACE(name);
        std::string error;
        platform::SpriteRef f = fullArt.Sprite(name, &error), h = halfArt.Sprite(name, &error);
        ASSERT_TRUE(f && h) << error;
        EXPECT_NE(h->texture->path.find("/pages_half/"), std::string::npos) << h->texture->path;
        EXPECT_EQ(h->texture->width, (f->texture->width + 1) / 2);
        EXPECT_FLOAT_EQ(h->width(), f->width());
        EXPECT_FLOAT_EQ(h->height(), f->height());
        EXPECT_FLOAT_EQ(h->pivot.x, f->pivot.x);
        EXPECT_FLOAT_EQ(h->pivot.y, f->pivot.y);
    }
}

}  // namespace
