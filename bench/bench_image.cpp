// Decoding downloaded images: what a hostile JPEG costs before it is refused, and the dearest
// image the decoder still accepts (the largest side, the most scans). Run: build/bench/bench_image
// (the desktop's libjpeg decoder) or build/bench/bench_image_web (the web build's stb_image one).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/net/ImageDecoder.h"
#include "support/HostileJpeg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Decode(benchmark::State& state, const Bytes& jpeg, bool expectOk) {
    platform::DecodedImage image;
    std::string error;
    for (auto _ : state) {
        const bool ok = platform::DecodeImage(jpeg, &image, &error);
        if (ok != expectOk) {
            state.SkipWithError(("unexpected result: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["bytes"] = static_cast<double>(jpeg.size());
}

// libjpeg's six scans at the largest accepted size, then the last scan repeated until the file
// is about range(0) kilobytes (the download cap is 8 MiB).
void BM_RefuseRepeatedScans(benchmark::State& state) {
    const Bytes one = rb::test::JpegWithRepeatedLastScan(2048, 2048, 1);
    const Bytes none = rb::test::JpegWithRepeatedLastScan(2048, 2048, 0);
    const auto copies = static_cast<int>(state.range(0) * 1024 / static_cast<long>(one.size() - none.size()));
    Decode(state, rb::test::JpegWithRepeatedLastScan(2048, 2048, copies), false);
}
BENCHMARK(BM_RefuseRepeatedScans)->Arg(400)->Arg(7680)->Unit(benchmark::kMillisecond);

// About 8 MiB of the smallest scans there are (an 8x8 image, its last scan repeated): half a
// million passes for a decoder that reads them all.
void BM_RefuseTinyScans(benchmark::State& state) {
    const Bytes one = rb::test::JpegWithRepeatedLastScan(8, 8, 1);
    const Bytes none = rb::test::JpegWithRepeatedLastScan(8, 8, 0);
    const auto copies = static_cast<int>(8L * 1024 * 1024 / static_cast<long>(one.size() - none.size()));
    Decode(state, rb::test::JpegWithRepeatedLastScan(8, 8, copies), false);
    state.counters["scans"] = copies + 6;
}
BENCHMARK(BM_RefuseTinyScans)->Unit(benchmark::kMicrosecond);

// Every legal scan a grey image can have (704), at the largest accepted size.
void BM_RefuseTooManyScans(benchmark::State& state) {
    Decode(state, rb::test::JpegWithScans(2048, 2048, 704), false);
}
BENCHMARK(BM_RefuseTooManyScans)->Unit(benchmark::kMillisecond);

// Accepted: range(0) scans at side range(1) x range(1) (the cap, and a house-ad sized image).
void BM_DecodeProgressive(benchmark::State& state) {
    const int side = static_cast<int>(state.range(1));
    Decode(state, rb::test::JpegWithScans(side, side, static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_DecodeProgressive)
    ->Args({10, 800})
    ->Args({platform::kMaxJpegScans, 800})
    ->Args({10, 2048})
    ->Args({platform::kMaxJpegScans, 2048})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
