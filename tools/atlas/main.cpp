// atlasbake: packs the baked sprite PNGs into atlas pages at build time, so the game decodes a
// few pages when a scene loads instead of one file per sprite when it is first drawn.
//
//   atlasbake [--shared NAME,...] [--apart NAME,...] OUT_DIR SPRITES_JSON SCENE_DIR SCENE... -- PNG...
//
// Sprites that one scene names (or that a name in it prefixes, with digits after: "boom_" gives
// boom_0..boom_7) go on that scene's pages; the rest, and those listed with --shared (art that code
// draws in every scene), are shared by every scene. Those listed with --apart get pages of their
// own, in a group of their own ("race_road_2"): the scene's load leaves them out and the game keeps
// them only while they can be drawn (one road map's tiles). Each sprite is
// trimmed to its visible pixels, gets its largest fully opaque rectangle (drawn without
// blending), and is padded with repeated edge pixels so filtering never bleeds. A sprite with a
// "visibleWidth" in SPRITES_JSON (world units about its pivot that any view can show) keeps only
// those columns; pages that hold only sprites with "lossyPalette" (fully opaque art) are marked
// "palette" in the manifest, for the build to store with 256 colours. Writes
// OUT_DIR/atlas.json and OUT_DIR/pages/GROUP_N.png; see docs/DEVELOPING.md for the manifest.
// Beside them the same pages at half size, for views of half the reference size or less:
// OUT_DIR/atlas_half.json and OUT_DIR/pages_half/GROUP_N.png (sprites as large in world units).
// The build recompresses the pages afterwards (cmake/OptimizePages.cmake); between its palette
// step and its recompression of the half set it runs
//
//   atlasbake --finish-half OUT_DIR
//
// which makes the palette entries of the half pages it quantised opaque wherever the full page
// halved is opaque (see PaletteAlpha.h), and stores the half pages that kept all their colours
// with 6 bits a value (within two levels of 255; a third smaller compressed, and small views
// do not show the difference).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasLayout.h"
#include "PaletteAlpha.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& msg) {
    std::fprintf(stderr, "atlasbake: %s\n", msg.c_str());
    return 1;
}

bool ReadJson(const fs::path& path, nlohmann::json* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path.string();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    *out = nlohmann::json::parse(ss.str(), nullptr, false);
    if (out->is_discarded()) {
        *error = path.string() + " is not valid JSON";
        return false;
    }
    return true;
}

void Strings(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) out.insert(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (const auto& v : j) Strings(v, out);
}

// A sprite's manifest entry for its page at half size. Places stay where they were on the page
// (halves of full pixels); what is drawn grows to whole half pixels, the opaque core shrinks to
// half pixels whose filtering reads opaque ones only, unless the sprite is wholly its core.
nlohmann::json HalfSprite(const atlas::Sprite& s) {
    const double rx = s.x - s.trim.x0, ry = s.y - s.trim.y0;   // the region's corner on the full page
    const int x0 = s.x / 2, y0 = s.y / 2;
    const int x1 = (s.x + s.trim.x1 - s.trim.x0 + 1) / 2, y1 = (s.y + s.trim.y1 - s.trim.y0 + 1) / 2;
    nlohmann::json j;
    j["page"] = s.page;
    j["rect"] = {x0, y0, x1 - x0, y1 - y0};
    j["offset"] = {x0 - rx / 2, y0 - ry / 2};
    j["size"] = {s.width / 2.0, s.height / 2.0};
    if (s.core.x1 > s.core.x0) {
        bool whole = s.core.x0 == s.trim.x0 && s.core.y0 == s.trim.y0 && s.core.x1 == s.trim.x1 && s.core.y1 == s.trim.y1;
        // On the full page the core spans [c0, c1); the half pixel before it and the one after
        // it must be opaque too, so [ceil((c0 + 1) / 2), floor((c1 - 1) / 2)).
        int cx0 = whole ? x0 : static_cast<int>(std::ceil((rx + s.core.x0 + 1) / 2));
        int cy0 = whole ? y0 : static_cast<int>(std::ceil((ry + s.core.y0 + 1) / 2));
        int cx1 = whole ? x1 : static_cast<int>(std::floor((rx + s.core.x1 - 1) / 2));
        int cy1 = whole ? y1 : static_cast<int>(std::floor((ry + s.core.y1 - 1) / 2));
        if (cx1 > cx0 && cy1 > cy0) j["core"] = {cx0 - rx / 2, cy0 - ry / 2, cx1 - rx / 2, cy1 - ry / 2};
    }
    j["pivot"] = {s.pivot[0], s.pivot[1]};
    j["ppu"] = s.ppu / 2;
    return j;
}

bool WriteManifest(const fs::path& path, const nlohmann::json& manifest, std::string* error) {
    std::ofstream out(path);
    out << manifest.dump(1) << "\n";
    if (!out) *error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

// The half pages after the build's palette step, each against the full page halved, as baked.
int FinishHalfPages(const fs::path& outDir) {
    nlohmann::json full, half;
    std::string error;
    if (!ReadJson(outDir / "atlas.json", &full, &error) || !ReadJson(outDir / "atlas_half.json", &half, &error)) return Fail(error);
    for (size_t p = 0; p < half["pages"].size() && p < full["pages"].size(); ++p) {
        if (half["pages"][p].value("palette", false)) continue;   // the road's: opaque throughout
        atlas::Sprite page;
        if (!atlas::LoadSprite((outDir / full["pages"][p]["file"].get<std::string>()).string(), &page, &error)) return Fail(error);
        const std::string file = (outDir / half["pages"][p]["file"].get<std::string>()).string();
        const int hw = (page.width + 1) / 2, hh = (page.height + 1) / 2;
        std::vector<uint8_t> halved = atlas::HalfSize(page.rgba, page.width, page.height);
        const int changed = atlas::KeepOpaquePixelsOpaque(file, halved, hw, hh, &error);
        if (changed == atlas::kNotAPalette) {
            atlas::KeepBitsPerChannel(halved, 6);
            if (!atlas::WritePng(file, hw, hh, std::move(halved), &error)) return Fail(error);
        } else if (changed < 0) {
            return Fail(error);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--finish-half") return FinishHalfPages(args[1]);
    std::set<std::string> shared, apart;
    while (args.size() >= 2 && (args[0] == "--shared" || args[0] == "--apart")) {
        std::set<std::string>& into = args[0] == "--shared" ? shared : apart;
        std::stringstream names(args[1]);
        for (std::string n; std::getline(names, n, ',');)
            if (!n.empty()) into.insert(n);
        args.erase(args.begin(), args.begin() + 2);
    }
    auto dash = std::find(args.begin(), args.end(), "--");
    if (args.size() < 4 || dash == args.end() || dash - args.begin() < 3)
        return Fail("usage: atlasbake OUT_DIR SPRITES_JSON SCENE_DIR SCENE... -- PNG...");
    fs::path outDir = args[0], settingsPath = args[1], sceneDir = args[2];
    std::vector<std::string> scenes(args.begin() + 3, dash), pngs(dash + 1, args.end());

    std::string error;
    nlohmann::json settings = nlohmann::json::object();
    if (fs::exists(settingsPath) && !ReadJson(settingsPath, &settings, &error)) return Fail(error);

    std::vector<atlas::Sprite> sprites;
    for (const std::string& png : pngs) {
        atlas::Sprite s;
        if (!atlas::LoadSprite(png, &s, &error)) return Fail(error);
        if (settings.contains(s.name) && settings[s.name].is_object()) {
            const auto& v = settings[s.name];
            if (v.contains("ppu") && v["ppu"].is_number() && v["ppu"].get<double>() > 0) s.ppu = v["ppu"].get<double>();
            if (v.contains("pivot") && v["pivot"].is_array() && v["pivot"].size() == 2)
                s.pivot = {v["pivot"][0].get<double>(), v["pivot"][1].get<double>()};
            if (v.contains("visibleWidth") && v["visibleWidth"].is_number() && v["visibleWidth"].get<double>() > 0)
                atlas::KeepColumns(&s, v["visibleWidth"].get<double>() / 2);
            s.lossyPalette = v.contains("lossyPalette") && v["lossyPalette"].is_boolean() && v["lossyPalette"].get<bool>();
            if (s.lossyPalette && !atlas::FullyOpaque(s))
                return Fail(s.name + ": \"lossyPalette\" in " + settingsPath.string() +
                            " is for fully opaque art only (a palette would band its edges); remove it");
        }
        sprites.push_back(std::move(s));
    }

    // Which scenes name each sprite.
    std::map<std::string, std::set<std::string>> usedBy;
    nlohmann::json sceneGroups = nlohmann::json::object();
    for (const std::string& scene : scenes) {
        nlohmann::json doc;
        if (!ReadJson(sceneDir / scene, &doc, &error)) return Fail(error);
        std::set<std::string> names;
        Strings(doc, names);
        if (doc.contains("include") && doc["include"].is_array())
            for (const auto& inc : doc["include"]) {
                nlohmann::json part;
                if (!inc.is_string() || !ReadJson(sceneDir / inc.get<std::string>(), &part, &error)) return Fail(error);
                Strings(part, names);
            }
        std::string group = fs::path(scene).stem().string();
        sceneGroups["scenes/" + scene] = group;
        for (const atlas::Sprite& s : sprites) {
            bool named = names.count(s.name) > 0;
            // A numbered frame named through its prefix ("boom_" + "3").
            size_t cut = s.name.find_last_not_of("0123456789");
            if (!named && cut != std::string::npos && cut + 1 < s.name.size()) named = names.count(s.name.substr(0, cut + 1)) > 0;
            if (named) usedBy[s.name].insert(group);
        }
    }
    for (atlas::Sprite& s : sprites) {
        const auto& users = usedBy[s.name];
        s.group = users.size() == 1 && !shared.count(s.name) ? *users.begin() : std::string("shared");
        if (apart.count(s.name)) s.group += "_" + s.name;
    }

    std::vector<atlas::Page> pages = atlas::PackPages(sprites);
    for (const char* folder : {"pages", "pages_half"}) {
        fs::create_directories(outDir / folder);
        for (const auto& old : fs::directory_iterator(outDir / folder))
            if (old.path().extension() == ".png") fs::remove(old.path());
    }

    nlohmann::json manifest, half;
    manifest["scenes"] = half["scenes"] = sceneGroups;
    manifest["pages"] = half["pages"] = nlohmann::json::array();
    manifest["sprites"] = half["sprites"] = nlohmann::json::object();
    for (size_t p = 0; p < pages.size(); ++p) {
        const atlas::Page& page = pages[p];
        std::string file = "pages/" + page.name + ".png", halfFile = "pages_half/" + page.name + ".png";
        std::vector<uint8_t> px = atlas::PagePixels(page, sprites);
        const int hw = (page.width + 1) / 2, hh = (page.height + 1) / 2;
        nlohmann::json entry = {{"file", file}, {"width", page.width}, {"height", page.height}, {"group", page.group}};
        nlohmann::json halfEntry = {{"file", halfFile}, {"width", hw}, {"height", hh}, {"group", page.group}};
        // A page of lossy-palette art only is quantised after the bake (cmake/OptimizePages.cmake).
        const bool palette =
            std::all_of(page.sprites.begin(), page.sprites.end(), [&](int i) { return sprites[static_cast<size_t>(i)].lossyPalette; });
        if (palette) entry["palette"] = halfEntry["palette"] = true;
        if (!atlas::WritePng((outDir / halfFile).string(), hw, hh, atlas::HalfSize(px, page.width, page.height), &error) ||
            !atlas::WritePng((outDir / file).string(), page.width, page.height, std::move(px), &error))
            return Fail(error);
        manifest["pages"].push_back(entry);
        half["pages"].push_back(halfEntry);
    }
    for (const atlas::Sprite& s : sprites) {
        nlohmann::json j;
        j["page"] = s.page;
        j["rect"] = {s.x, s.y, s.trim.x1 - s.trim.x0, s.trim.y1 - s.trim.y0};
        j["offset"] = {s.trim.x0, s.trim.y0};
        j["size"] = {s.width, s.height};
        if (s.core.x1 > s.core.x0) j["core"] = {s.core.x0, s.core.y0, s.core.x1, s.core.y1};
        j["pivot"] = {s.pivot[0], s.pivot[1]};
        j["ppu"] = s.ppu;
        manifest["sprites"][s.name] = j;
        half["sprites"][s.name] = HalfSprite(s);
    }
    if (!WriteManifest(outDir / "atlas_half.json", half, &error) || !WriteManifest(outDir / "atlas.json", manifest, &error))
        return Fail(error);
    return 0;
}
