// Windowed runs of the real executable under SDL's offscreen video driver: where saves go and
// what the log says at start.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace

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
