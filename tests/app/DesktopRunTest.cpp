// Windowed runs of the real executable under SDL's offscreen video driver: where saves go and
// what the log says at start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct DesktopRunTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("rb_desktop_test_" + std::to_string(::getpid()));
    DesktopRunTest() { fs::create_directories(dir); }
    ~DesktopRunTest() override { fs::remove_all(dir); }
    // Runs the game in a window with the given environment prefix; returns the exit status. Mesa
    // unloads its driver before the leak checker runs at exit, so what it keeps would show as
    // leaks from an unknown module: the leak check is off for this child.
    int RunWindowed(const std::string& env, const std::string& args, std::string* err) const {
        std::string cmd = "env -u XDG_DATA_HOME SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " + env + " " +
                          ROADBRAWL_EXE + " --duration 0.3 " + args + " 2>" + (dir / "err.txt").string() + " >/dev/null";
        int raw = std::system(cmd.c_str());
        *err = ReadAll(dir / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

}  // namespace

TEST_F(DesktopRunTest, WindowedSavesGoToTheUsersDataFolderAndTheLogNamesIt) {
    struct Case { std::string env; fs::path folder; };
    const Case cases[] = {
        {"HOME=" + (dir / "home").string() + " XDG_DATA_HOME=" + (dir / "xdg").string(), dir / "xdg" / "roadbrawl"},
        {"HOME=" + (dir / "home").string(), dir / "home" / ".local" / "share" / "roadbrawl"},
    };
    for (const Case& c : cases) {
        std::string err;
        ASSERT_EQ(RunWindowed(c.env, "", &err), 0) << err;
        EXPECT_NE(err.find("saves: " + c.folder.string() + "\n"), std::string::npos) << err;
        EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
    }
}
