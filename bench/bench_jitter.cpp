// What this machine does to a call that always does the same work, for reading the game's
// "render calls over 4 ms" line: a fixed stretch of arithmetic about as long as a race frame's
// render call, once a frame at 60 Hz, timed as the game times its render calls and summed up the
// same way. Calls over 4 ms here were made slow by the host (a shared virtual machine takes its
// processors away and lends them back slower), not by the work; the thread's own processor clock
// counts that time too.
//
//   build-rel/bench/bench_jitter [frames, 7200: two minutes]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl/CallTimes.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The fixed work: passes over a quarter-megabyte of floats, as a renderer walks its quads.
float Work(const std::vector<float>& data, int passes) {
    float sum = 0;
    for (int p = 0; p < passes; ++p)
        for (float x : data) sum += x * 1.0001f;
    return sum;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

}  // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 7200;
    if (frames <= 0) {
        std::fprintf(stderr, "bench_jitter: the frame count must be a positive number, not '%s'\n", argv[1]);
        return 2;
    }
    std::vector<float> data(64 * 1024, 1.0f);
    volatile float sink = 0;
    // Passes for about 0.4 ms, the median render call of a windowed race, by the fastest of 50 tries.
    double best = 1e9;
    for (int i = 0; i < 50; ++i) {
        Clock::time_point t = Clock::now();
        sink = Work(data, 1);
        best = std::min(best, Ms(t));
    }
    int passes = std::max(1, static_cast<int>(0.4 / std::max(best, 1e-3)));
    platform::CallTimes calls(4.0);
    for (long frame = 1; frame <= frames; ++frame) {
        double cpu = ThreadMs();
        Clock::time_point start = Clock::now();
        sink = Work(data, passes);
        double ms = Ms(start);
        char note[64];
        std::snprintf(note, sizeof note, "on the processor %.1f ms", ThreadMs() - cpu);
        calls.Add(frame, ms, calls.WouldKeep(ms) ? note : "");
        usleep(static_cast<useconds_t>(std::max(0.0, 16.7 - ms) * 1000));
    }
    (void)sink;
    std::printf("fixed work of %d passes (%.2f ms at its fastest)\n%s\n", passes, best * passes,
                calls.Summary("fixed-work calls").c_str());
    return 0;
}
