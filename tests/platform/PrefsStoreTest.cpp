// The preferences store: round trips, nothing lost on a kill at any instant, one game at a time
// saving into a folder, unreadable files, links and special files set aside (or never written
// over), damaged files read line by line and copied once, safe temporary files, failed writes
// kept and retried.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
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
    // Runs body in a child process that cannot ignore file permissions (root drops to nobody);
    // the child's answer: "" when all went well, else what failed.
    std::string Unprivileged(const std::function<std::string()>& body) {
        int out[2];
        if (::pipe(out) != 0) return "no pipe";
        pid_t pid = ::fork();
        if (pid < 0) return "no fork";
        if (pid == 0) {
            ::close(out[0]);
            std::string answer;
            if (::geteuid() == 0 && (::chown(dir.c_str(), 65534, 65534) != 0 || ::chown(file.c_str(), 65534, 65534) != 0 ||
                                     ::setgid(65534) != 0 || ::setuid(65534) != 0))
                answer = "could not drop root";
            else
                answer = body();
            (void)!::write(out[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(out[1]);
        std::string answer;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + answer;
        return answer;
    }
    // Starts the test helper (PrefsFlushChild.cpp) with args and waits until its first round is
    // done; its log goes to logFile, if given. -1 when it did not start.
    pid_t Spawn(std::vector<std::string> args, const std::string& logFile = "") {
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        args.insert(args.begin(), PREFS_FLUSH_CHILD);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ready[1], 1);
            ::close(ready[0]);
            if (!logFile.empty() && !std::freopen(logFile.c_str(), "w", stderr)) ::_exit(126);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(PREFS_FLUSH_CHILD, argv.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started ? pid : -1;
    }
    // Kills a helper; true when it was still running.
    static bool Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }
    std::vector<std::string> Named(const std::string& part) {
        std::vector<std::string> found;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path().string());
        return found;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

// The first store goes out of scope before the second opens, so the values checked below can only
// come from the file.
TEST_F(PrefsTest, ValuesSurviveARestartWithTheirTypes) {
    {
        FilePrefsStore s(file);
        s.SetInt("adjflakjdfadfjs.coin", -7);
        // A space, a line break, a percent sign and bars all mean something to a line-based format
        // with % escapes, so they come back intact only if writing and reading agree on the
        // escaping.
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

// Each case is a hand-written file. Whatever the damage, coin must read 12 and FB must read "a|b",
// while the entry named best, present only as a damaged line, must not appear.
TEST_F(PrefsTest, DamagedStoreKeepsEveryValidLineAndACopyOfTheFile) {
    const std::string head = "roadbrawl-prefs 1\n";
    struct Case {
        const char* what;
        std::string text;
        const char* skipped;   // nullptr: an undamaged store
    };
    const Case cases[] = {
        {"CR LF lines", "roadbrawl-prefs 1\r\ni adjflakjdfadfjs.coin 12\r\nt adjflakjdfadfjs.FB a%7Cb\r\nend 2\r\n", nullptr},
        {"torn: no closing line", head + "i adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\n", "closing line is missing"},
        {"an integer out of range", head + "i adjflakjdfadfjs.coin 12\ni adjflakjdfadfjs.best 99999999999\n"
                                           "t adjflakjdfadfjs.FB a%7Cb\nend 3\n", "line 3: the integer under 'adjflakjdfadfjs.best' is out of range"},
        {"a line of another kind", head + "x what\ni adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\nend 3\n", "line 2: not a store entry"},
        {"a damaged escape", head + "t adjflakjdfadfjs.best %Z1\ni adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\nend 3\n",
         "line 2: the text under 'adjflakjdfadfjs.best' is damaged"},
        {"a cut-off last line", head + "i adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\nend 2\ni adjflakjdfadfjs.best 4", "line 5: cut off"},
        {"a short count", head + "i adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\nend 7\n", "counts 7 entries, but 2"},
        {"no header", "i adjflakjdfadfjs.coin 12\nt adjflakjdfadfjs.FB a%7Cb\nend 2\n", "header is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps the copies made by an earlier one out of the count
        // below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << c.text;
        std::vector<std::string> lines;
        // SetSink hands back the previous sink. It is put back before this round ends, because the
        // lambda holds a reference to lines, which dies with the round.
        auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
        {
            FilePrefsStore s(file);
            EXPECT_EQ(s.GetInt("adjflakjdfadfjs.coin"), 12);
            EXPECT_EQ(s.GetString("adjflakjdfadfjs.FB"), "a|b");
            EXPECT_FALSE(s.HasKey("adjflakjdfadfjs.best"));
        }
        Log::SetSink(old);
        std::vector<std::string> copies;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().string().find(".damaged-") != std::string::npos) copies.push_back(e.path().string());
        // An undamaged store, even with CR LF line ends, is opened without a message and without a
        // copy.
        if (!c.skipped) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(copies.empty());
            continue;
        }
        // One opening gives one message, and it must hold both the reason and the name of the
        // copy.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.skipped), std::string::npos) << lines[0];
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(lines[0].find(copies[0]), std::string::npos) << "the log names the copy: " << lines[0];
        EXPECT_EQ(Read(copies[0]), c.text) << "the damaged file is kept as it was";
        // The store on disk is whole again, with every valid value.
        std::map<std::string, std::variant<int, std::string>> values;
        // The test never calls Flush, so the repaired file comes from the store's own work. Two
        // values means that nothing was added for the damaged entry.
        EXPECT_TRUE(FilePrefsStore::Decode(Read(file), &values));
        EXPECT_EQ(values.size(), 2u);
        EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), 12);
    }
}

// Two rounds run in quick succession, each with an unreadable store at the same path, so the
// second set-aside must not replace the first.
TEST_F(PrefsTest, StoreThatCannotBeReadIsSetAsideUnderANameOfItsOwn) {
    // A folder where the file should be: it exists, and reading it fails (as root too).
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    for (int i = 0; i < 2; ++i) {
        // This works only while nothing but a folder, or nothing at all, has the store's name. The
        // remove at the end of the round deletes the fresh store file, so that the second round
        // can make its folder here.
        fs::create_directories(file);
        std::ofstream(file + "/mark") << i;   // tells the two set-aside folders apart
        FilePrefsStore s(file);
        EXPECT_FALSE(s.HasKey("adjflakjdfadfjs.coin"));
        s.SetInt("adjflakjdfadfjs.coin", i);
        EXPECT_TRUE(s.Flush()) << "saves go to a fresh store";
        EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), i);
        fs::remove(file);
    }
    Log::SetSink(old);
    // One message per round: the second store object, which only reads the fresh file back, adds
    // none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("moved it aside"), std::string::npos) << lines[0];
    // Each folder is known by the digit in its mark file. If the second had replaced the first,
    // the set would hold only "1".
    std::set<std::string> marks;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().string().find(".unreadable-") != std::string::npos) marks.insert(Read(e.path().string() + "/mark"));
    EXPECT_EQ(marks, (std::set<std::string>{"0", "1"})) << "two set-asides in the same second keep both";
}

// Opening finds a file it may not read. If the folder can be written, the file is moved aside and
// saving goes on; if not, saving is off and the file stays untouched.
TEST_F(PrefsTest, StoreWithoutReadPermissionIsNeverWrittenOver) {
    struct Case {
        bool folderWritable;   // the file can be moved aside
        std::string whatIsSaved;
    };
    const std::string saved = "roadbrawl-prefs 1\ni adjflakjdfadfjs.coin 999\nend 1\n";
    for (Case c : {Case{true, "a fresh store"}, Case{false, "nothing"}}) {
        SCOPED_TRACE(c.whatIsSaved);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The file is written before the child starts, because Unprivileged changes its owner when
        // run as root.
        std::ofstream(file) << saved;
        std::string failure = Unprivileged([&]() -> std::string {
            fs::permissions(file, fs::perms::none);
            // Moving a file or making a new one needs write permission on the folder, not on the
            // file. Without it the store can neither set the old file aside nor begin a fresh one.
            if (!c.folderWritable) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            std::vector<std::string> lines;
            auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
            FilePrefsStore s(file);
            if (s.HasKey("adjflakjdfadfjs.coin")) return "an unreadable store gave values";
            s.SetInt("adjflakjdfadfjs.coin", 5);
            bool first = s.Flush();
            // The second change and flush show that the answer lasts: both flushes succeed or both
            // are refused, and still only one line is logged.
            s.SetInt("adjflakjdfadfjs.coin", 6);
            bool second = s.Flush();
            Log::SetSink(old);
            if (first != c.folderWritable || second != c.folderWritable) return "flush answered wrongly";
            if (s.savesEnabled() != c.folderWritable) return "savesEnabled() is wrong";
            if (lines.size() != 1) return "expected one log line, got " + std::to_string(lines.size());
            if (lines[0].find("Permission denied") == std::string::npos) return "the log does not say why: " + lines[0];
            return "";
        });
        EXPECT_EQ(failure, "");
        // The parent needs the permissions back to clear the folder in the next round.
        fs::permissions(dir, fs::perms::owner_all);
        std::vector<std::string> asides;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().string().find(".unreadable-") != std::string::npos) asides.push_back(e.path().string());
        if (c.folderWritable) {
            ASSERT_EQ(asides.size(), 1u);
            // The file still has no permissions at all after the move, so reading is allowed again
            // before its content is compared.
            fs::permissions(asides[0], fs::perms::owner_read);
            EXPECT_EQ(Read(asides[0]), saved) << "the unreadable store is kept, set aside";
            // 6 is the value of the second flush, so the fresh store took later saves too.
            EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), 6);
        } else {
            EXPECT_TRUE(asides.empty());
            fs::permissions(file, fs::perms::owner_read);
            EXPECT_EQ(Read(file), saved) << "the store is left as it was";
        }
    }
}

// A save that opened the temporary name and followed the link would write into the target, or
// create it when the link is dangling. Both are tried.
TEST_F(PrefsTest, PlantedLinkAtTheTemporaryNameCannotRedirectASave) {
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "link to a file" : "dangling link");
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string target = (dir / "elsewhere").string();
        if (targetExists) std::ofstream(target) << "not yours";
        FilePrefsStore s(file);
        // The order matters: opening a store clears a leftover temporary file, so a link made
        // earlier would be gone before the save meets it.
        fs::create_symlink(target, file + ".tmp");   // planted after the store opened
        s.SetInt("adjflakjdfadfjs.coin", 3);
        auto old = Log::SetSink([](LogLevel, const std::string&) {});
        EXPECT_TRUE(s.Flush());
        Log::SetSink(old);
        // The target must exist exactly as before. In the dangling case this catches a save that
        // created it through the link.
        EXPECT_EQ(fs::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(Read(target), "not yours");
        }
        // Renaming the link itself over the store would leave a link here, and later saves and
        // reads would go elsewhere.
        EXPECT_FALSE(fs::is_symlink(file)) << "the store is a file of its own";
        EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), 3);
    }
}

TEST_F(PrefsTest, TemporaryFileLeftByAKilledSaveIsRemovedAtStart) {
    {
        FilePrefsStore s(file);
        s.SetInt("adjflakjdfadfjs.coin", 4);
        ASSERT_TRUE(s.Flush());
    }
    // This half-written text stops in the middle of a key. The store must take coin 4 from the
    // real file and throw this one away.
    std::ofstream(file + ".tmp") << "roadbrawl-prefs 1\ni adjflakjdfadfjs.co";
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    FilePrefsStore s(file);
    Log::SetSink(old);
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_EQ(s.GetInt("adjflakjdfadfjs.coin"), 4);
}

// Root and ordinary users need different ways to make a save fail, so the test has two branches
// with the same steps: save 1, block the save of 2, compare, unblock, flush again.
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
        // Nothing is set between the two flushes, so this succeeds with the new value only if the
        // failed flush left the change marked as unsaved.
        EXPECT_TRUE(s.Flush()) << "and written at the next flush";
        EXPECT_EQ(FilePrefsStore(file).GetInt("k"), 2);
        return;
    }
    FilePrefsStore s(file);
    s.SetInt("k", 1);
    ASSERT_TRUE(s.Flush());
    std::string before = Read(file);
    // Read and search permission remain, so the old file can still be compared, but no temporary
    // file can be created beside it.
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
        pid_t pid = Spawn({file});
        ASSERT_GT(pid, 0) << "the child did not start";
        // Kill somewhere in the following flushes, at a random instant.
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        ASSERT_TRUE(Kill(pid)) << "the child must still have been flushing";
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

TEST_F(PrefsTest, SecondGameOnTheFolderReadsTheSavesAndWritesNothingOverThem) {
    // Two games flushing as fast as they can on one folder, killed at random moments: the first
    // owns the store, every read of it is whole and the first's, and the second says why it saves nothing.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> wait(0, 3000);
    const std::string secondLog = (dir / "second.log").string();
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove(file);
        pid_t first = Spawn({file, "first"});
        ASSERT_GT(first, 0);
        pid_t second = Spawn({file, "second"}, secondLog);
        ASSERT_GT(second, 0);
        auto expectFirsts = [&](const char* when) {
            std::map<std::string, std::variant<int, std::string>> values;
            std::string text = Read(file);
            ASSERT_TRUE(FilePrefsStore::Decode(text, &values)) << when << ": a torn store of " << text.size() << " bytes";
            ASSERT_TRUE(values.count("writer")) << when << ": the store lost its values";
            ASSERT_EQ(values.at("writer"), (std::variant<int, std::string>{std::string("first")})) << when;
        };
        for (int read = 0; read < 50; ++read) expectFirsts("while both run");
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        bool firstRan = Kill(first), secondRan = Kill(second);
        ASSERT_TRUE(firstRan && secondRan) << "both games must still have been saving";
        expectFirsts("after both were killed");
        std::string said = Read(secondLog);
        EXPECT_NE(said.find("in use by another copy of the game"), std::string::npos) << said;
        EXPECT_EQ(said.find("could not save"), std::string::npos) << "saves off is said once: " << said;
    }
}

TEST_F(PrefsTest, LinksAndSpecialFilesAtTheStoreAreSetAsideUnread) {
    const std::string secretText = "TOKEN=do-not-copy\n";
    const std::string secret = (dir / "secret").string();
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* said;
    };
    const Case cases[] = {
        {"a link to a private file", [&] {
             std::ofstream(secret) << secretText;
             fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(secret, file);
         }, "a symbolic link"},
        {"a link to the environment", [&] { fs::create_symlink("/proc/self/environ", file); }, "a symbolic link"},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file); }, "a symbolic link"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "a named pipe"},
        {"a whole store of 2 MiB", [&] {
             std::ofstream(file) << "roadbrawl-prefs 1\nt pad " << std::string(2 << 20, 'a') << "\nend 1\n";
         }, "more than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.plant();
        fs::file_status planted = fs::symlink_status(file);
        fs::path target = fs::is_symlink(planted) ? fs::read_symlink(file) : fs::path();
        // A start that opens the pipe waits for a writer: be one, so that it ends.
        std::atomic<bool> opened{false};
        std::thread writer([&] {
            while (!opened) {
                int fd = fs::is_fifo(planted) ? ::open(file.c_str(), O_WRONLY | O_NONBLOCK) : -1;
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::vector<std::string> lines;
        auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
        {
            FilePrefsStore s(file);
            opened = true;
            writer.join();
            EXPECT_TRUE(s.savesEnabled());
            EXPECT_FALSE(s.HasKey("pad"));
            s.SetInt("adjflakjdfadfjs.coin", 3);
            EXPECT_TRUE(s.Flush());
        }
        Log::SetSink(old);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_TRUE(Named(".damaged-").empty()) << "nothing read from it is copied";
        std::vector<std::string> asides = Named(".unreadable-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(fs::symlink_status(asides[0]).type(), planted.type()) << "the thing itself is set aside";
        if (fs::is_symlink(planted)) {
            EXPECT_EQ(fs::read_symlink(asides[0]), target) << "the link, not its target";
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "saves go to a store of its own";
        EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), 3);
        if (fs::exists(secret)) {
            EXPECT_EQ(Read(secret), secretText);
            EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

TEST_F(PrefsTest, DamagedStoreThatCannotBeWrittenBackIsCopiedOnceWithItsPermissions) {
    const std::string damaged = "roadbrawl-prefs 1\ni adjflakjdfadfjs.coin 42\ni adjflakjdfadfjs.best 777\n";
    std::ofstream(file) << damaged;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(file + ".tmp");   // every write-back fails (as root too)
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    for (int start = 0; start < 5; ++start) {
        FilePrefsStore s(file);
        EXPECT_EQ(s.GetInt("adjflakjdfadfjs.coin"), 42);
        EXPECT_EQ(s.GetInt("adjflakjdfadfjs.best"), 777);
    }
    Log::SetSink(old);
    std::vector<std::string> copies = Named(".damaged-");
    ASSERT_EQ(copies.size(), 1u) << "one copy, however many starts";
    EXPECT_EQ(Read(copies[0]), damaged);
    EXPECT_EQ(fs::status(copies[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(file), damaged) << "the store stays as it was";
}

TEST_F(PrefsTest, AKillWhileADamagedStoreIsCopiedNeverLeavesAPartialCopy) {
    // In memory where the system has such a folder: no fsync to wait for, so kills often land
    // while the copy is being written.
    if (fs::is_directory("/dev/shm")) {
        fs::remove_all(dir);
        dir = fs::path("/dev/shm") / dir.filename();
        file = (dir / "prefs.txt").string();
        fs::create_directories(dir);
    }
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> wait(0, 5000);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        pid_t pid = Spawn({"--repair", file}, "/dev/null");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        ASSERT_TRUE(Kill(pid));
        for (const std::string& copy : Named(".damaged-")) {
            std::map<std::string, std::variant<int, std::string>> values;
            FilePrefsStore::Decode(Read(copy), &values);
            ASSERT_TRUE(values.count("round") && values["check"] == values["round"]) << copy << " is a partial copy";
        }
    }
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    FilePrefsStore(file).GetInt("round");
    Log::SetSink(old);
    EXPECT_TRUE(Named(".tmp").empty()) << "the next start removes what a killed copy left";
}

TEST_F(PrefsTest, SavesThatKeepFailingAreLoggedNowAndThenWithTheirCount) {
    FilePrefsStore s(file);
    fs::create_directories(file + ".tmp");   // every save fails (as root too)
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    for (int i = 0; i < 2000; ++i) {
        s.SetInt("adjflakjdfadfjs.coin", i);
        EXPECT_FALSE(s.Flush());
    }
    fs::remove(file + ".tmp");
    EXPECT_TRUE(s.Flush());
    Log::SetSink(old);
    ASSERT_EQ(lines.size(), 5u) << "the first failure, at 10, 100 and 1000 failures, and the save that worked";
    EXPECT_NE(lines[0].find("could not save preferences"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("1000 saves in a row failed"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("after 2000 failed saves"), std::string::npos) << lines[4];
    EXPECT_EQ(FilePrefsStore(file).GetInt("adjflakjdfadfjs.coin"), 1999);
}
