// The game against the floor of any SDL2 + GLES2 window, as child processes run in turns:
//
//   BM_FirstFrameOverMinimal  from starting the process to its first frame presented (the line
//                             each writes right after its first swap): the game (home scene, then
//                             quit) against minimal_window's open, clear, swap.
//                             firstFrameOverMinimal is the median of the pairs' ratios.
//   BM_PeakRssOverMinimal     peak resident memory of a 20 s race at 540x960 (the first 20 s of
//                             race120.script, Start at 0.6 s) against minimal_window
//                             drawing quads for 20 s in a window of that size: rssOverMinimal.
//
// Each pair runs one after the other, the order swapped every pair, so the host's slow spells fall
// on both. The children need a display: run under xvfb-run, or without DISPLAY they get SDL's
// offscreen video driver.
//
//   xvfb-run -a -s '-screen 0 1280x1024x24' build-rel/bench/bench_startup
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct ChildRun {
    double firstFrameMs = -1;   // from spawning to the first-frame line; -1 when it never came
    double peakRssMb = 0;
    int status = -1;
};

// Runs argv with its stderr read here; stdout goes to /dev/null.
ChildRun Run(const std::vector<std::string>& argv, const char* firstFrameLine) {
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<size_t>(n));
        if (run.firstFrameMs < 0 && text.find(firstFrameLine) != std::string::npos)
            run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(pipeFds[0]);
    struct rusage usage {};
    wait4(pid, &run.status, 0, &usage);
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;   // KB on Linux
    if (run.status != 0 || run.firstFrameMs < 0) std::fprintf(stderr, "%s failed:\n%s\n", args[0], text.c_str());
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A fresh preferences folder for each game run: no save carries over from the last one.
std::string FreshDataDir() {
    char dir[] = "/tmp/rb_bench_startupXXXXXX";
    return mkdtemp(dir) ? dir : "/tmp";
}

std::vector<std::string> Game(const char* script, const char* seconds, const std::string& dataDir) {
    return {RB_GAME_EXE, "--fixed-step", "--seed", "1", "--window", "540x960", "--duration", seconds, "--script",
            std::string(RB_BENCH_SCRIPTS) + "/" + script, "--data-dir", dataDir};
}

// Runs the game and the minimal window in turns and reports the median ratio of each pair.
template <typename Measure>
void Pairs(benchmark::State& state, const char* counter, const std::vector<std::string>& game, const std::vector<std::string>& minimal,
           bool timed, Measure measure) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<double> ours, floor, ratios;
    for (auto _ : state) {
        const bool gameFirst = ratios.size() % 2 == 0;
        ChildRun a = Run(gameFirst ? game : minimal, gameFirst ? "first frame presented" : "minimal_window: first frame presented");
        ChildRun b = Run(gameFirst ? minimal : game, gameFirst ? "minimal_window: first frame presented" : "first frame presented");
        const ChildRun& g = gameFirst ? a : b;
        const ChildRun& m = gameFirst ? b : a;
        if (g.status != 0 || m.status != 0 || g.firstFrameMs < 0 || m.firstFrameMs < 0) {
            state.SkipWithError("a child process failed (its log is above)");
            break;
        }
        ours.push_back(measure(g));
        floor.push_back(measure(m));
        ratios.push_back(ours.back() / floor.back());
        if (timed) state.SetIterationTime(ours.back() / 1000.0);
        std::filesystem::remove_all(game.back());
    }
    state.counters["game"] = Median(ours);
    state.counters["minimal"] = Median(floor);
    state.counters[counter] = Median(ratios);
}

void BM_FirstFrameOverMinimal(benchmark::State& state) {
    std::string dir = FreshDataDir();
    Pairs(state, "firstFrameOverMinimal", Game("first_frame.script", "10", dir), {RB_MINIMAL_EXE, "first-frame", "540x960"}, true,
          [](const ChildRun& r) { return r.firstFrameMs; });
}
BENCHMARK(BM_FirstFrameOverMinimal)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakRssOverMinimal(benchmark::State& state) {
    std::string dir = FreshDataDir();
    Pairs(state, "rssOverMinimal", Game("race120.script", "20.6", dir), {RB_MINIMAL_EXE, "quads", "540x960", "20"}, false,
          [](const ChildRun& r) { return r.peakRssMb; });
}
BENCHMARK(BM_PeakRssOverMinimal)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
