// Decoding the largest art page (the full set's race_0.png): whole, as the desktop's threads do
// it, and in a frame's slices, as a build without threads does it ahead of the race (the
// counters: slices, and the longest and mean slice). Run: build-rel/bench/bench_art_decode
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/backend/gl/ArtDecode.h"

namespace {

std::string Page(const char* set) { return std::string(RB_ASSET_DIR) + "/art/" + set + "/race_0.png"; }

void BM_DecodeRacePageWhole(benchmark::State& state) {
    const std::string path = Page(state.range(0) ? "pages_half" : "pages");
    for (auto _ : state) {
        platform::Decoded d = platform::DecodeFile(path);
        if (!d.error.empty()) {
            state.SkipWithError(d.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(d.pixels.get());
    }
}
BENCHMARK(BM_DecodeRacePageWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeRacePageInSlices(benchmark::State& state) {
    const std::string path = Page(state.range(0) ? "pages_half" : "pages");
    double longest = 0, total = 0;
    int slices = 0;
    for (auto _ : state) {
        platform::ArtDecoding decoding(path);
        slices = 0;
        for (bool done = false; !done; ++slices) {
            const auto start = std::chrono::steady_clock::now();
            done = decoding.Step(platform::kArtDecodeBytesPerFrame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
        }
        platform::Decoded d = decoding.Take();
        if (!d.error.empty()) {
            state.SkipWithError(d.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(d.pixels.get());
    }
    state.counters["slices"] = slices;
    state.counters["longestSliceMs"] = longest;
    state.counters["meanSliceMs"] = total / static_cast<double>(std::max<int64_t>(1, state.iterations() * slices));
}
BENCHMARK(BM_DecodeRacePageInSlices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
