// The preferences store: round trips, nothing lost on a kill at any instant, unreadable files
// set aside, failed writes kept and retried.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/PrefsStore.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct PrefsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("rb_prefs_test_" + std::to_string(::getpid()));
    std::string file = (dir / "prefs.txt").string();
    PrefsTest() { fs::create_directories(dir); }
    ~PrefsTest() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveARestartWithTheirTypes) {
    {
        FilePrefsStore s(file);
        s.SetInt("adjflakjdfadfjs.coin", -7);
        s.SetString("adjflakjdfadfjs.FB", "a||b c\n%|");
        s.SetString("empty", "");
        s.SetString("", "");   // the shortest line a store can hold
        ASSERT_TRUE(s.Flush());
    }
    FilePrefsStore s(file);
    EXPECT_EQ(s.GetInt("adjflakjdfadfjs.coin"), -7);
    EXPECT_EQ(s.GetString("adjflakjdfadfjs.FB"), "a||b c\n%|");
    EXPECT_EQ(s.GetString("empty"), "");
    EXPECT_EQ(s.GetString(""), "");
    EXPECT_FALSE(s.GetInt("adjflakjdfadfjs.FB")) << "a text is not read as an integer";
    EXPECT_FALSE(s.HasKey("missing"));
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    std::ofstream(file) << "roadbrawl-prefs 1\ni adjflakjdfadfjs.coin 12\n";   // torn: no closing line
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    FilePrefsStore s(file);
    Log::SetSink(old);
    EXPECT_FALSE(s.HasKey("adjflakjdfadfjs.coin"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved it aside"), std::string::npos);
    bool asideExists = false;
    for (auto& e : fs::directory_iterator(dir)) asideExists |= e.path().string().find(".unreadable-") != std::string::npos;
    EXPECT_TRUE(asideExists);
}

TEST_F(PrefsTest, FailedWriteKeepsTheOldFileAndTheValuesAndRetries) {
    if (::geteuid() == 0) {
        // Root ignores folder permissions; make the temporary file's name a folder instead.
        FilePrefsStore s(file);
        s.SetInt("k", 1);
        ASSERT_TRUE(s.Flush());
        std::string before = Read(file);
        fs::create_directories(file + ".tmp");
        s.SetInt("k", 2);
        auto old = Log::SetSink([](LogLevel, const std::string&) {});
        EXPECT_FALSE(s.Flush());
        Log::SetSink(old);
        EXPECT_EQ(Read(file), before) << "the old store is intact";
        EXPECT_EQ(s.GetInt("k"), 2) << "the new value is kept in memory";
        fs::remove_all(file + ".tmp");
        EXPECT_TRUE(s.Flush()) << "and written at the next flush";
        EXPECT_EQ(FilePrefsStore(file).GetInt("k"), 2);
        return;
    }
    FilePrefsStore s(file);
    s.SetInt("k", 1);
    ASSERT_TRUE(s.Flush());
    std::string before = Read(file);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    s.SetInt("k", 2);
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    EXPECT_FALSE(s.Flush());
    Log::SetSink(old);
    EXPECT_EQ(Read(file), before);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(FilePrefsStore(file).GetInt("k"), 2);
}

TEST_F(PrefsTest, AKillAtAnyInstantLeavesTheOldOrTheNewStore) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> wait(0, 3000);
    int trials = 0, sawOne = 0, sawTwo = 0;
    for (; trials < 200; ++trials) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(ready[1], 1);
            ::close(ready[0]);
            ::execl(PREFS_FLUSH_CHILD, PREFS_FLUSH_CHILD, file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
        ::close(ready[0]);
        // Kill somewhere in the following flushes, at a random instant.
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still have been flushing";
        std::map<std::string, std::variant<int, std::string>> values;
        ASSERT_TRUE(FilePrefsStore::Decode(Read(file), &values)) << "trial " << trials << ": a torn store file";
        int coin = std::get<int>(values.at("adjflakjdfadfjs.coin"));
        const std::string& fb = std::get<std::string>(values.at("adjflakjdfadfjs.FB"));
        ASSERT_TRUE((coin == 1 && fb == std::string(30000, 'a')) || (coin == 2 && fb == std::string(20000, 'b')))
            << "trial " << trials << ": a mixed state";
        (coin == 1 ? sawOne : sawTwo)++;
    }
    EXPECT_EQ(sawOne + sawTwo, 200);
}
