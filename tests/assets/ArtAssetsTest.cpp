// Checks the art the scenes rely on: every sprite name exists as an SVG, is listed in the inventory,
// fits the texture limits, and was baked by the build at the SVG's own pixel size.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kArtSrc = RB_ART_SRC_DIR;

// Reads in binary so that PNG bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which the callers turn into a zero size or a failed check.
std::string readText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// 0 by 0 stands for a size that could not be read, so it fails the checks for a positive size.
struct Size {
    int w = 0, h = 0;
};

// Pixel size from the root element's width/height attributes.
Size svgSize(const fs::path& p) {
    std::string text = readText(p);
    std::smatch m;
    // Width must come before height within the svg tag, both as bare whole numbers: "64px" or
    // "64.5" does not match. The space required before each name keeps stroke-width from passing
    // as width.
    std::regex root(R"re(<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)")re");
    if (!std::regex_search(text, m, root)) return {};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// Keyed by file name without its extension, so road_1.svg becomes road_1. Subfolders are not
// searched.
std::map<std::string, Size> allSvgs() {
    std::map<std::string, Size> out;
    for (const auto& e : fs::directory_iterator(kArtSrc))
        if (e.path().extension() == ".svg") out[e.path().stem().string()] = svgSize(e.path());
    return out;
}

// Kept by hand: a sprite new to the scenes is checked for existence only once its name is added
// here.
const std::vector<std::string> kSceneSprites = {
    "road_1", "road_2", "road_3", "road_4", "road_1to2", "road_2to3", "road_3to4", "road_4to1",
    "car_player", "car_shadow", "car_normal_a", "car_normal_b", "car_medium_a", "car_medium_b",
    "car_hard_a", "car_hard_b", "truck_a", "truck_b", "petrol_can", "orb",
    "boom_0", "boom_1", "boom_2", "boom_3", "boom_4", "boom_5", "boom_6", "boom_7", "start_box",
    "mini_path", "mini_car", "flag_top", "flag_bottom", "superman", "bonus_text", "pass_round",
    "petrol_notice", "hud_panel", "icon_fuel", "icon_speed", "icon_score", "panel_bg",
    "btn_wide_green", "btn_wide_blue", "btn_wide_orange", "btn_wide_red", "btn_round", "icon_home",
    "icon_play", "icon_again", "icon_coin", "icon_plus", "icon_video", "icon_invite", "icon_close",
    "star_rated", "star_norate", "dialog_bg", "caption_done", "caption_later", "toast_border",
    "reward_panel", "coin_badge", "overlay_dim", "home_bg", "title", "btn_start", "btn_rate",
    "panel_touch", "panel_tilt", "control_frame", "arrow_left", "arrow_right", "btn_sound_on",
    "btn_sound_off", "hand", "exit_dialog_bg", "btn_yes", "btn_no", "promotion_label", "icon_slot",
    "ad_banner", "ad_interstitial_bg", "ad_video_bg", "ad_video_bar", "ad_close"};

TEST(ArtAssets, EverySpriteTheScenesUseHasAnSvgWithAPixelSize) {
    auto svgs = allSvgs();
    for (const std::string& name : kSceneSprites) {
        SCOPED_TRACE(name);
        auto it = svgs.find(name);
        // An assertion and not an expectation, because the iterator is dereferenced next. The
        // first missing name therefore ends the test.
        ASSERT_NE(it, svgs.end()) << "missing assets/art/" << name << ".svg";
        EXPECT_GT(it->second.w, 0);
        EXPECT_GT(it->second.h, 0);
    }
}

TEST(ArtAssets, TexturesStayWithinTheSizeAndMemoryLimits) {
    std::uint64_t bytes = 0;
    for (const auto& [name, size] : allSvgs()) {
        EXPECT_LE(size.w, 2048) << name;
        EXPECT_LE(size.h, 2048) << name;
        // Four bytes a pixel, multiplied in 64 bits. A 2048 by 2048 texture takes 16,777,216
        // bytes, so two fit the total below and three, at 50,331,648, do not.
        bytes += std::uint64_t(size.w) * size.h * 4;
    }
    EXPECT_LE(bytes, 48u * 1000u * 1000u) << "all textures together, loaded as RGBA8";
}

TEST(ArtAssets, InventoryListsEverySpriteWithItsPixelSize) {
    std::string inventory = readText(kArtSrc / "INVENTORY.md");
    for (const auto& [name, size] : allSvgs()) {
        // Searched as literal text, spaces included: a sprite of 64 by 32 needs a cell that reads
        // 64 x 32. Resizing an SVG means updating its row.
        std::string row = "| `" + name + "` | " + std::to_string(size.w) + " x " + std::to_string(size.h) + " |";
        EXPECT_NE(inventory.find(row), std::string::npos) << "INVENTORY.md has no up-to-date row for " << name;
    }
}

TEST(ArtAssets, SpriteSettingsNameOnlyExistingSprites) {
    std::string json = readText(kArtSrc / "sprites.json");
    ASSERT_FALSE(json.empty());
    auto svgs = allSvgs();
    // Takes each lower-case key whose value is an object to be a sprite name, at whatever depth;
    // keys with plain values are passed over.
    std::regex key(R"re("([a-z0-9_]+)"\s*:\s*\{)re");
    int entries = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it) {
        ++entries;
        EXPECT_EQ(svgs.count((*it)[1]), 1u) << "sprites.json names unknown sprite " << (*it)[1];
    }
    // Without this, a file in which the pattern finds nothing would pass with no name checked.
    EXPECT_GT(entries, 0);
}

#ifdef RB_ASSET_DIR
// Width and height from a PNG's header.
Size pngSize(const fs::path& p) {
    std::string b = readText(p);
    // The height ends at byte 23, so anything shorter than 24 bytes is refused before it is
    // indexed.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {};
    auto be32 = [&](std::size_t o) {
        // Each byte goes through uint8_t first, so values from 0x80 up are not sign-extended into
        // the other bytes.
        return int((std::uint8_t(b[o]) << 24) | (std::uint8_t(b[o + 1]) << 16) | (std::uint8_t(b[o + 2]) << 8) |
                   std::uint8_t(b[o + 3]));
    };
    return {be32(16), be32(20)};
}

TEST(ArtAssets, BuildBakedEverySvgAtItsOwnSize) {
    for (const auto& [name, size] : allSvgs()) {
        SCOPED_TRACE(name);
        fs::path png = fs::path(RB_ART_MASTER_DIR) / (name + ".png");
        // Stops at the first missing picture, since an unbuilt target would otherwise repeat the
        // same failure for every sprite.
        ASSERT_TRUE(fs::exists(png)) << "not baked (build the rb_assets target first)";
        Size baked = pngSize(png);
        EXPECT_EQ(baked.w, size.w);
        EXPECT_EQ(baked.h, size.h);
    }
    EXPECT_TRUE(fs::exists(fs::path(RB_ASSET_DIR) / "art" / "sprites.json"));
}

// The assets folder is what the desktop installs and the web page downloads: only what the game
// reads, so no loose sprite PNG or WAV master there.
TEST(ArtAssets, TheAssetsHoldOnlyWhatShips) {
    const std::regex ships(R"(art/(atlas|atlas_half|sprites)\.json|art/pages(_half)?/[a-z0-9_]+\.png|sounds/[a-z0-9_]+\.ogg|)"
                           R"(fonts/[A-Za-z0-9_-]+\.(ttf|txt)|scenes/[a-z_]+\.json|config\.json|icon\.png)");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(RB_ASSET_DIR)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string rel = fs::relative(e.path(), RB_ASSET_DIR).generic_string();
        EXPECT_TRUE(std::regex_match(rel, ships)) << rel << " is in the shipped assets but the game does not read it";
    }
    EXPECT_GT(files, 0);
}
#endif

}  // namespace
