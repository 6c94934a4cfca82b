// Windowed runs of the real executable under SDL's offscreen video driver: where saves go and
// what the log says at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace fs = std::filesystem;

namespace {

// Runs the game in a window for 0.3 s without --data-dir, XDG_DATA_HOME unset unless env sets it.
// Mesa unloads its driver before the leak checker runs at exit, so what it keeps would show as
// leaks from an unknown module: the leak check is off for this child.
rb::test::DriverResult RunWindowed(const rb::test::DriverRun& run, std::vector<std::string> env) {
    env.insert(env.end(), {"XDG_DATA_HOME", "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"});
    return run.Run({"--duration", "0.3"}, env, /*dataDir=*/false);
}

// The seed that the log names ("seed N"), or -1 when it names none.
long long LoggedSeed(const std::string& err) {
    static const std::regex line("(^|\n)\\[info\\] seed ([0-9]+)\n");
    std::smatch m;
    return std::regex_search(err, m, line) ? std::stoll(m[2]) : -1;
}

}  // namespace

TEST(DesktopRunTest, EachWindowedRunDrawsAFreshSeedThatTheLogNamesAndThatPlaysItAgain) {
    rb::test::DriverRun run("seed");
    // Into the race, whose first frame puts the first car at a random x.
    run.Write("s.txt", "0.1 interstitial fails\n0.6 tap startBt\n1.5 snapshot race\n1.5 quit\n");
    auto play = [&](const std::string& trace, std::vector<std::string> args) {
        args.insert(args.end(), {"--window", "540x960", "--script", run.Path("s.txt"), "--trace", run.Path(trace)});
        return run.Run(args, {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"});
    };
    auto firstCarX = [](const rb::test::DriverResult& r) {
        return rb::test::JsonText(rb::test::TraceValue(r.Snapshot("race"), "nodes[carNormalA].x"));
    };
    const rb::test::DriverResult a = play("a.jsonl", {"--fixed-step"}), b = play("b.jsonl", {"--fixed-step"});
    if (a.status != 0 && a.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << a.err;
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_NE(firstCarX(a), "missing") << "the run reaches the race";
    EXPECT_NE(firstCarX(a), firstCarX(b)) << "two sessions met the same traffic";
    const long long seedA = LoggedSeed(a.err), seedB = LoggedSeed(b.err);
    ASSERT_GE(seedA, 0) << a.err;
    ASSERT_GE(seedB, 0) << b.err;
    EXPECT_NE(seedA, seedB);

    // The logged seed is the one the run played: given back, the same run frame for frame.
    const rb::test::DriverResult again = play("again.jsonl", {"--headless", "--seed", std::to_string(seedA)});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(LoggedSeed(again.err), seedA);
    EXPECT_EQ(run.Read("again.jsonl"), run.Read("a.jsonl"));

    // Headless runs, scripts and tests keep seed 1.
    const rb::test::DriverResult headless = play("h.jsonl", {"--headless"});
    ASSERT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(LoggedSeed(headless.err), 1);
}

TEST(DesktopRunTest, WindowedSavesGoToTheUsersDataFolderAndTheLogNamesIt) {
    rb::test::DriverRun run("desktop");
    const fs::path dir = run.dir();
    struct Case { std::vector<std::string> env; fs::path folder; };
    const Case cases[] = {
        {{"HOME=" + (dir / "home").string(), "XDG_DATA_HOME=" + (dir / "xdg").string()}, dir / "xdg" / "roadbrawl"},
        {{"HOME=" + (dir / "home").string()}, dir / "home" / ".local" / "share" / "roadbrawl"},
    };
    for (const Case& c : cases) {
        const rb::test::DriverResult r = RunWindowed(run, c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("saves: " + c.folder.string() + "\n"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
    }
}

// A machine without a sound card (ALSA alone, asked for a card that is not there): one line of
// ours says the game runs silent, and nothing of ALSA's or OpenAL's own.
TEST(DesktopRunTest, WithoutASoundCardOneLineSaysTheGameRunsSilent) {
    rb::test::DriverRun run("silent");
    const rb::test::DriverResult r = run.Run({"--duration", "0.3"}, {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0",
                                                                     "ALSOFT_DRIVERS=alsa", "ALSA_CARD=rbNoSuchCard", "ALSOFT_LOGLEVEL"});
    if (r.status != 0 && r.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.err);
    std::vector<std::string> audio;
    for (std::string line; std::getline(lines, line);)
        if (line.find("ALSA") != std::string::npos || line.find("AL lib") != std::string::npos ||
            line.find("audio") != std::string::npos)
            audio.push_back(line);
    EXPECT_EQ(audio, std::vector<std::string>{"[warning] audio: no sound output device could be opened; the game plays silently"})
        << r.err;
}

// The log times the first frame from the game's own start, not from the start of a script that
// built the game and then became it (exec keeps the process), as tools/bootstrap.sh play does.
TEST(DesktopRunTest, TheFirstFrameIsTimedFromTheGamesOwnStart) {
    rb::test::DriverRun run("first_frame");
    const int buildSeconds = 3;
    run.Write("build-then-play.sh",
              "#!/bin/sh\nsleep " + std::to_string(buildSeconds) + "\nexec '" + run.executable() + "' \"$@\"\n");
    fs::permissions(run.Path("build-then-play.sh"), fs::perms::owner_exec, fs::perm_options::add);
    run.UseExecutable(run.Path("build-then-play.sh"));
    const rb::test::DriverResult r = RunWindowed(run, {"HOME=" + run.Path("home")});
    if (r.status != 0 && r.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("first frame presented ([0-9]+) ms after start"))) << r.err;
    EXPECT_LT(std::stoll(m[1]), buildSeconds * 1000) << r.err;
}
