// One race-like frame drawn offscreen on Mesa's software GL: 300 sprites of the game's own art
// (road tiles, traffic, pickups, head-up display) and 10 texts, at the 1080x1920 reference screen.
// Reports the frame time (target: median <= 8 ms) and the draw calls (target: <= 8).
//
//   build-desk/bench/bench_render --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/sdl/OffscreenRenderer.h"
#include "platform/render/AssetCatalog.h"

namespace {

struct Frame {
    platform::AssetCatalog assets{RB_ASSET_DIR};
    std::vector<platform::SpriteRef> sprites;
    std::vector<platform::TextPart> texts;
    platform::DrawList list;

    // Screen pixels the sprites cover, overlaps counted (fill work), ignoring rotation.
    double CoverMegapixels(int width, int height) const {
        double ppu = height / 10.0, halfW = 5.0 * width / height, total = 0;
        for (const auto& it : list.items) {
            if (!it.sprite) continue;
            double w = it.sprite->width(), h = it.sprite->height();
            double x0 = std::max(-halfW, it.position.x - w / 2), x1 = std::min(halfW, it.position.x + w / 2);
            double y0 = std::max(-5.0, it.position.y - h / 2), y1 = std::min(5.0, it.position.y + h / 2);
            if (x1 > x0 && y1 > y0) total += (x1 - x0) * (y1 - y0) * ppu * ppu;
        }
        return total / 1e6;
    }

    bool Build(std::string* error) {
        auto add = [&](const char* name, float x, float y, float rot, int order) {
            platform::SpriteRef s = assets.Sprite(name, error);
            if (!s) return false;
            sprites.push_back(s);
            platform::DrawItem it;
            it.sprite = s.get();
            it.position = {x, y, 0};
            it.rotation = rot;
            it.order = order;
            list.items.push_back(it);
            return true;
        };
        // The road: tiles 2.825 units tall, stacked over the whole screen and beyond.
        for (int i = 0; i < 6; ++i)
            if (!add("road_1", 0.25f, -5.65f + 2.825f * static_cast<float>(i), 0, 0)) return false;
        // Traffic and trucks, then the small things of a busy race: pickups, coins, stars,
        // explosion frames and map markers, scattered the same way every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ux(-2.6f, 2.6f), uy(-4.8f, 4.8f), ur(-15, 15);
        const char* traffic[] = {"car_normal_a", "car_normal_b", "car_medium_a", "car_hard_b", "truck_a", "car_shadow"};
        for (int i = 0; i < 40; ++i)
            if (!add(traffic[static_cast<size_t>(i) % std::size(traffic)], ux(rng), uy(rng), i % 5 == 0 ? ur(rng) : 0, 2)) return false;
        const char* small[] = {"petrol_can", "orb", "icon_coin", "star_rated", "mini_car", "boom_3", "icon_plus", "flag_bottom"};
        for (int i = 0; i < 248; ++i)
            if (!add(small[static_cast<size_t>(i) % std::size(small)], ux(rng), uy(rng), i % 7 == 0 ? ur(rng) : 0, 3)) return false;
        for (const char* hud : {"hud_panel", "icon_fuel", "icon_speed", "icon_score", "mini_path", "flag_top"})
            if (!add(hud, 0, 4.6f, 0, 5)) return false;
        texts.resize(10);
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i].text = i == 0 ? "PETROL 100" : i == 1 ? "SCORE 12450" : "SPEED " + std::to_string(100 + i * 7);
            texts[i].size = 0.3f + 0.05f * static_cast<float>(i % 4);
            texts[i].align = static_cast<platform::TextAlign>(i % 3);
            platform::DrawItem it;
            it.text = &texts[i];
            it.position = {-1.5f + 0.3f * static_cast<float>(i), 4.5f - 0.45f * static_cast<float>(i), 0};
            it.order = 6;
            list.items.push_back(it);
        }
        return true;
    }
};

void RenderFrame(benchmark::State& state, int width, int height) {
    platform::OffscreenRenderer off;
    Frame frame;
    std::string error;
    if (!off.Open(frame.assets.Path(platform::kDefaultFontAsset), &error) || !frame.Build(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The first frame uploads the art and bakes the glyphs; it is not what a running game pays.
    if (!off.renderer().RenderOffscreen(frame.list, width, height, 5, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) off.renderer().RenderOffscreen(frame.list, width, height, 5, &error);
    const auto& stats = off.renderer().stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["atlasPages"] = stats.atlasPages;
    state.counters["sprites"] = static_cast<double>(frame.sprites.size());
    state.counters["coverMpx"] = frame.CoverMegapixels(width, height);
}

void BM_RaceFrame1080x1920(benchmark::State& state) { RenderFrame(state, 1080, 1920); }
void BM_RaceFrame540x960(benchmark::State& state) { RenderFrame(state, 540, 960); }

}  // namespace

BENCHMARK(BM_RaceFrame1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceFrame540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
