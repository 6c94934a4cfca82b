// The home menu through the real executable: a scripted tap on Start reaches the race scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(HomeDriver, TappingStartLoadsTheRace) {
    fs::path dir = fs::temp_directory_path() / ("rb_home_driver_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "s.txt") << "0.2 snapshot menu\n0.5 tap startBt\n0.8 snapshot blinking\n1.5 snapshot race\n1.6 quit\n";
    std::string cmd = std::string(ROADBRAWL_EXE) + " --headless --script " + (dir / "s.txt").string() + " --trace " +
                      (dir / "t.jsonl").string() + " --data-dir " + (dir / "data").string() + " 2>" +
                      (dir / "err.txt").string();
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;

    std::ifstream in(dir / "t.jsonl");
    std::string line, menu, blinking, race;
    while (std::getline(in, line)) {
        if (line.find("\"label\":\"menu\"") != std::string::npos) menu = line;
        if (line.find("\"label\":\"blinking\"") != std::string::npos) blinking = line;
        if (line.find("\"label\":\"race\"") != std::string::npos) race = line;
    }
    EXPECT_NE(menu.find("\"scene\":0"), std::string::npos);
    EXPECT_NE(blinking.find("\"scene\":0"), std::string::npos);   // still blinking 0.3 s after the tap
    EXPECT_NE(race.find("\"scene\":1"), std::string::npos);
    fs::remove_all(dir);
}
