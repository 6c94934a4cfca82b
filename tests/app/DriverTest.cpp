// The command-line contract: options, script checking and the trace, through the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "platform/core/DriverHooks.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string err;
};

struct DriverTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("rb_driver_test_" + std::to_string(::getpid()));
    DriverTest() { fs::create_directories(dir); }
    ~DriverTest() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    Result Run(const std::string& args) const {
        std::string cmd = std::string(ROADBRAWL_EXE) + " " + args + " --data-dir " + Path("data") + " 2>" + Path("err.txt") +
                          " >" + Path("out.txt");
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("err.txt")};
    }
};

}  // namespace

TEST_F(DriverTest, HeadlessRunTracesTheHomeSceneAtExit) {
    Result r = Run("--headless --duration 1 --trace " + Path("t.jsonl"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = Read("t.jsonl");
    EXPECT_NE(trace.find("{\"label\":\"exit\",\"frame\":60,"), std::string::npos) << trace.substr(0, 200);
    EXPECT_NE(trace.find("\"scene\":0"), std::string::npos);
    EXPECT_NE(trace.find("\"nodes\":["), std::string::npos);
}

TEST_F(DriverTest, SnapshotsComeInScriptOrderAndTheSameSeedRepeatsTheRun) {
    Write("s.txt", "# two snapshots\n0 snapshot first\n0.5 snapshot half   # a comment\n1 quit\n");
    ASSERT_EQ(Run("--headless --seed 7 --script " + Path("s.txt") + " --trace " + Path("a.jsonl")).status, 0);
    ASSERT_EQ(Run("--headless --seed 7 --script " + Path("s.txt") + " --trace " + Path("b.jsonl")).status, 0);
    std::string a = Read("a.jsonl");
    EXPECT_EQ(a, Read("b.jsonl"));
    size_t first = a.find("\"label\":\"first\",\"frame\":1,"), half = a.find("\"label\":\"half\",\"frame\":30,");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(half, std::string::npos);
    EXPECT_LT(first, half);
    EXPECT_NE(a.find("\"label\":\"exit\",\"frame\":60,"), std::string::npos);
}

TEST_F(DriverTest, BadOptionsPrintTheUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--headless --window 12", "--headless --duration soon", "--headless --seed -1",
                             "--headless --script"}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    EXPECT_NE(Run("--bogus").err.find("usage: roadbrawl"), std::string::npos);
}

TEST_F(DriverTest, BadScriptsExitTwoNamingFileAndLine) {
    struct Case { const char* script; const char* mustSay; };
    const Case cases[] = {
        {"0 snapshot a\n1 fly away\n", "s.txt:2: unknown command 'fly'"},
        {"0.5 down x 0.5\n", "s.txt:1: 'x' is not a screen fraction"},
        {"2 back\n1 back\n", "s.txt:2: time 1 goes back"},
        {"soon back\n", "s.txt:1: 'soon' is not a time"},
        {"0 tap\n", "s.txt:1: 'tap' takes 1 argument"},
        {"0 tap noSuchButton\n", "s.txt:1: no active node named 'noSuchButton'"},
    };
    for (const Case& c : cases) {
        Write("s.txt", c.script);
        Result r = Run("--headless --script " + Path("s.txt"));
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.mustSay), std::string::npos) << "got: " << r.err;
    }
}

TEST(ScriptParse, ContractCommandsWithoutTheirGameSideAreNotAvailableYet) {
    platform::DriverHooks none;
    rb::app::Script s;
    std::string err;
    EXPECT_FALSE(rb::app::ParseScript("0 video finished\n", "s.txt", none, true, &s, &err));
    EXPECT_EQ(err, "s.txt:1: 'video' is not available yet in this build");
    EXPECT_FALSE(rb::app::ParseScript("0 shot a.png\n", "s.txt", none, false, &s, &err));
    EXPECT_NE(err.find("'shot' is not available yet"), std::string::npos);
    platform::DriverHooks some;
    some.AddCommand("video", 1, [](platform::World&, const std::vector<std::string>&, std::string*) { return true; });
    EXPECT_TRUE(rb::app::ParseScript("0 video finished\n", "s.txt", some, true, &s, &err)) << err;
    EXPECT_FALSE(rb::app::ParseScript("0 video maybe\n", "s.txt", some, true, &s, &err));
    EXPECT_NE(err.find("takes one of: finished, skipped, failed, unavailable"), std::string::npos);
}
