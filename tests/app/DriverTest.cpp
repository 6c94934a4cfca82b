// The command-line contract: options, script checking and the trace, through the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/FrameLoop.h"
#include "app/Script.h"
#include "platform/core/DriverHooks.h"
#include "support/DriverRun.h"

namespace fs = std::filesystem;

namespace {

using rb::test::DriverResult;

// GoogleTest builds a new fixture for each test, so each one has its own DriverRun. The helpers
// only forward to it, which lets the tests build their command lines from Path, Write and Run.
struct DriverTest : ::testing::Test {
    rb::test::DriverRun run{"driver_test"};
    std::string Path(const std::string& name) const { return run.Path(name); }
    void Write(const std::string& name, const std::string& text) const { run.Write(name, text); }
    std::string Read(const std::string& name) const { return run.Read(name); }
    DriverResult Run(const std::string& args) const { return run.Run(args); }
};

}  // namespace

TEST_F(DriverTest, HeadlessRunTracesTheHomeSceneAtExit) {
    DriverResult r = Run("--headless --duration 1 --trace " + Path("t.jsonl"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = Read("t.jsonl");
    // Frame 60 after a duration of 1 s means that a headless run counts 60 frames to the second,
    // however fast the machine is.
    EXPECT_NE(trace.find("{\"label\":\"exit\",\"frame\":60,"), std::string::npos) << trace.substr(0, 200);
    EXPECT_NE(trace.find("\"scene\":0"), std::string::npos);
    EXPECT_NE(trace.find("\"nodes\":["), std::string::npos);
}

TEST_F(DriverTest, SnapshotsComeInScriptOrderAndTheSameSeedRepeatsTheRun) {
    // Besides the two snapshots this covers a line that is only a comment and a comment that
    // follows a command; the parser has to drop both.
    Write("s.txt", "# two snapshots\n0 snapshot first\n0.5 snapshot half   # a comment\n1 quit\n");
    ASSERT_EQ(Run("--headless --seed 7 --script " + Path("s.txt") + " --trace " + Path("a.jsonl")).status, 0);
    ASSERT_EQ(Run("--headless --seed 7 --script " + Path("s.txt") + " --trace " + Path("b.jsonl")).status, 0);
    std::string a = Read("a.jsonl");
    EXPECT_EQ(a, Read("b.jsonl"));
    // At 60 frames to the second, 0.5 s falls on frame 30 and the quit at 1 s on frame 60. Time 0
    // runs on frame 1, the first frame there is.
    size_t first = a.find("\"label\":\"first\",\"frame\":1,"), half = a.find("\"label\":\"half\",\"frame\":30,");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(half, std::string::npos);
    EXPECT_LT(first, half);
    EXPECT_NE(a.find("\"label\":\"exit\",\"frame\":60,"), std::string::npos);
}

TEST_F(DriverTest, TheTraceHasTheTiltTheGameReads) {
    Write("s.txt", "0 snapshot level\n0.5 tilt -0.25\n0.5 snapshot tilted\n1 quit\n");
    ASSERT_EQ(Run("--headless --script " + Path("s.txt") + " --trace " + Path("t.jsonl")).status, 0);
    std::string trace = Read("t.jsonl");
    EXPECT_NE(trace.find("\"label\":\"level\",\"frame\":1,\"real\":"), std::string::npos);
    EXPECT_NE(trace.find("\"timeScale\":1,\"accelX\":0,"), std::string::npos) << trace.substr(0, 200);
    EXPECT_NE(trace.find("\"timeScale\":1,\"accelX\":-0.25,"), std::string::npos);
}

TEST_F(DriverTest, HeadlessRunWithoutADataFolderLeavesThePlayersSavesAlone) {
    // The player's own folders and the system's temporary folder, all inside the test's folder.
    const fs::path dir = run.dir();
    // Both folders must exist before the run: the checks below walk home and ask whether tmp is
    // empty, and the filesystem calls throw for a folder that is not there.
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    Write("s.txt", "0.5 tap soundBt\n1 quit\n");   // the sound button saves at once
    // The last argument, false, leaves out the data folder option. The environment points home,
    // data and temporary folders into the test's own folder, so a stray save would land where the
    // checks look for it.
    DriverResult r = run.Run({"--headless", "--script", Path("s.txt"), "--trace", Path("t.jsonl")},
                             {"HOME=" + Path("home"), "XDG_DATA_HOME=" + Path("home/share"), "TMPDIR=" + Path("tmp")},
                             false);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Read("t.jsonl").find("\"sound\":false"), std::string::npos) << "the tap turned the sound off";
    // Nothing at all may appear under home, not even an empty folder. Each entry found is reported
    // as its own failure, so the log lists every path.
    for (auto& e : fs::recursive_directory_iterator(dir / "home")) ADD_FAILURE() << "written: " << e.path();
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the run's temporary folder is removed at exit";
    EXPECT_NE(Read("err.txt").find("saves go to the fresh temporary folder " + Path("tmp") + "/roadbrawl-data-"),
              std::string::npos)
        << Read("err.txt");
}

TEST_F(DriverTest, BadOptionsPrintTheUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--headless --window 12", "--headless --duration soon", "--headless --seed -1",
                             "--headless --script", "--headless --safe-area 59,0,34", "--headless --safe-area 59,0,-34,0",
                             "--headless --safe-area 59,0,34,0,1"}) {
        DriverResult r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    EXPECT_NE(Run("--bogus").err.find("usage: roadbrawl"), std::string::npos);
    // A folder given as the script, a file given as the data folder.
    Write("file.txt", "x");
    struct Case { std::string args, mustSay; };
    const Case paths[] = {
        {"--headless --script " + run.dir().string(), "--script " + run.dir().string() + " is a folder; give a script file"},
        {"--headless --data-dir " + Path("file.txt"), "--data-dir " + Path("file.txt") + " is a file; give a folder"},
    };
    for (const Case& c : paths) {
        DriverResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.mustSay), std::string::npos) << r.err;
    }
}

// A notch and a home indicator given on the command line: the top buttons come down below the
// notch and the banner rises above the indicator, in the same run's trace.
TEST_F(DriverTest, SafeAreaInsetsMoveTheTopButtonsAndTheBannerInsideThem) {
    Write("s.txt", "0.5 snapshot home\n0.5 quit\n");
    auto y = [&](const std::string& insets, const std::string& node) {
        std::string args = "--headless --window 1179x2556 --script " + Path("s.txt") + " --trace " + Path("t.jsonl");
        if (!insets.empty()) args += " --safe-area " + insets;
        DriverResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return rb::test::TraceValue(r.Snapshot("home"), "nodes[" + node + "].y").AsDouble(-100);
    };
    // 177 px of 2556 are 0.692 world units at the top, 102 px 0.399 at the bottom.
    EXPECT_NEAR(y("", "soundBt") - y("177,0,102,0", "soundBt"), 177.0 * 10 / 2556, 0.05);
    EXPECT_NEAR(y("177,0,102,0", "adNetwork/ad_banner") - y("", "adNetwork/ad_banner"), 102.0 * 10 / 2556, 1e-3);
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
        {"0 video maybe\n", "s.txt:1: 'video' takes one of: finished, skipped, failed, unavailable"},
        {"0 snapshot a\n0 key up right\n", "s.txt:2: 'key' takes one of: left, right, then one of: down, up"},
        {"0 tilt 16\n0 tilt -16\n1 tilt 1e39\n", "s.txt:3: tilt '1e39' is outside -16..16 g"},
        {"0 tilt -16.01\n", "s.txt:1: tilt '-16.01' is outside -16..16 g"},
        {"0 focus away\n", "s.txt:1: 'focus' takes one of: lost, gained"},
    };
    for (const Case& c : cases) {
        Write("s.txt", c.script);
        DriverResult r = Run("--headless --script " + Path("s.txt"));
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.mustSay), std::string::npos) << "got: " << r.err;
    }
}

// A trace that cannot be written (a full disk) fails the run with a message, never a torn success.
TEST_F(DriverTest, ATraceThatCannotBeWrittenExitsOne) {
    Write("s.txt", "0 snapshot a\n0.5 snapshot b\n1 quit\n");
    // The first run has only the exit entry to write, at its end; the second also takes snapshots
    // on the way. A failed write must be noticed in both.
    for (const std::string& args : {std::string("--headless --duration 1"), "--headless --script " + Path("s.txt")}) {
        // On Linux /dev/full can be opened like a normal file, but writing to it fails with "no
        // space left", so the error appears at the write or flush and not at the open.
        DriverResult r = Run(args + " --trace /dev/full");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cannot write the trace file /dev/full"), std::string::npos) << r.err;
    }
}

TEST(ScriptParse, CommandsAddedThroughTheHooksAreCheckedByTheirArgumentWords) {
    const auto ok = [](platform::World&, const std::vector<std::string>&, std::string*) { return true; };
    platform::DriverHooks none;
    platform::DriverHooks some;
    // One inner list per argument, holding the words allowed at that place: video takes one
    // argument, key takes two in a fixed order.
    some.AddCommand("video", {{"finished", "skipped", "failed", "unavailable"}}, ok);
    some.AddCommand("key", {{"left", "right"}, {"down", "up"}}, ok);
    // A count of -1 accepts any number of arguments: the cases below pass echo with three and with
    // none.
    some.AddCommand("echo", -1, ok);
    struct Case { const platform::DriverHooks* hooks; bool canShoot; const char* line; const char* error; };
    // An empty error marks a line that must parse. With canShoot false, shot is still a known
    // command and gets its own message instead of "unknown command".
    const Case cases[] = {
        {&none, true, "0 video finished", "s.txt:1: unknown command 'video'"},
        {&none, false, "0 shot a.png", "s.txt:1: 'shot' is not available yet in this build (no offscreen renderer)"},
        {&some, true, "0 video finished", ""},
        {&some, true, "0 video maybe", "s.txt:1: 'video' takes one of: finished, skipped, failed, unavailable"},
        {&some, true, "0 video", "s.txt:1: 'video' takes 1 argument"},
        {&some, true, "0 key right up", ""},
        {&some, true, "0 key up right", "s.txt:1: 'key' takes one of: left, right, then one of: down, up"},
        {&some, true, "0 echo a b c", ""},
        {&some, true, "0 echo", ""},
    };
    for (const Case& c : cases) {
        rb::app::Script s;
        std::string err;
        const bool parsed = rb::app::ParseScript(std::string(c.line) + "\n", "s.txt", *c.hooks, c.canShoot, &s, &err);
        // The expected result follows from the error text: empty means parsed. The next check also
        // proves that a successful parse leaves err empty.
        EXPECT_EQ(parsed, *c.error == '\0') << c.line << ": " << err;
        EXPECT_EQ(err, c.error) << c.line;
    }
}

// A browser calls one frame per animation callback: frame by frame in this process, the run
// writes the trace the executable's own loop writes.
TEST_F(DriverTest, OneFrameAtATimeWritesTheTraceOfTheWholeRun) {
    Write("s.txt", "0 snapshot first\n0.4 tap startBt\n0.5 snapshot tapped\n1 quit\n");
    ASSERT_EQ(Run("--headless --seed 3 --script " + Path("s.txt") + " --trace " + Path("loop.jsonl")).status, 0);

    // These options repeat the command line above, seed and script included; a difference in
    // either could make the traces differ for reasons other than the loop.
    rb::app::Options o;
    o.assetDir = RB_ASSET_DIR;  // this test program does not sit beside the assets
    o.headless = true;
    o.seed = 3;
    o.scriptFile = Path("s.txt");
    o.traceFile = Path("frames.jsonl");
    // A separate data folder, so that this run cannot pick up saves left by the executable's run.
    o.dataDir = Path("data2");
    int status = -1;
    std::unique_ptr<rb::app::FrameLoop> loop = rb::app::FrameLoop::Open(o, &status);
    ASSERT_NE(loop, nullptr) << status;
    int frames = 0;
    while (loop->Frame()) ++frames;
    // Once the run is over, a further call must keep answering false, since a browser may still
    // deliver another callback.
    EXPECT_FALSE(loop->Frame());
    EXPECT_EQ(frames, 59);  // the 60th frame runs `quit`
    EXPECT_EQ(loop->Close(), 0);
    // Closing a second time is allowed and gives the same status again.
    EXPECT_EQ(loop->Close(), 0);
    // The loop is destroyed before the trace is read, so whatever it writes on its way out is part
    // of the comparison.
    loop.reset();
    EXPECT_EQ(Read("frames.jsonl"), Read("loop.jsonl"));

    o.scriptFile = Path("bad.txt");
    Write("bad.txt", "0 fly\n");
    // A bad script is found while opening: there is no loop to run, and status carries the same 2
    // the executable exits with.
    EXPECT_EQ(rb::app::FrameLoop::Open(o, &status), nullptr);
    EXPECT_EQ(status, 2);
}

// The offscreen renderer lives in the desktop module, which a headless run loads at its first shot.
// The shot is the portrait view a window of that size shows: a wider or taller screen gets the view
// that fits it, as on the desktop and the web, never more of the world.
TEST_F(DriverTest, HeadlessShotsComeFromTheDesktopModuleAtThePortraitView) {
    struct Case {
        const char* window;
        int width, height;
    };
    // 90x160 is shown whole. 160x160 is too wide: the height stays and the width becomes 160 * 9 /
    // 16 = 90. 90x300 is too tall: the width stays and the height stops at 90 * 7 / 3 = 210.
    for (const Case& c : {Case{"90x160", 90, 160}, Case{"160x160", 90, 160}, Case{"90x300", 90, 210}}) {
        SCOPED_TRACE(c.window);
        // The cases share one file name, so the last picture is removed first; otherwise a run
        // that wrote nothing would be judged by the old one.
        std::filesystem::remove(Path("a.png"));
        Write("s.txt", "0.1 shot " + Path("a.png") + "\n0.2 quit\n");
        // The shot runs Mesa in the child, which the leak checker cannot stop cleanly at exit (its
        // tracer may crash, depending on how the process is laid out): the leak check is off for it.
        DriverResult r =
            run.Run({"--headless", "--window", c.window, "--script", Path("s.txt")}, {"ASAN_OPTIONS=detect_leaks=0"});
        // Only a machine that cannot give an OpenGL ES 2.0 context skips, which also ends the
        // remaining cases. Other failures reach the assertion below.
        if (r.status != 0 && r.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream png(Path("a.png"), std::ios::binary);
        // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes
        // each. The width follows at byte 16 and the height at byte 20, so 24 bytes are enough.
        char head[24] = {};
        ASSERT_TRUE(png.read(head, sizeof head)) << "no screenshot written";
        // Byte 0 of the signature is not a letter; the name stands in bytes 1 to 3.
        EXPECT_EQ(std::string(head + 1, 3), "PNG");
        // PNG numbers are big-endian. The cast to unsigned char matters: the height 210 is the
        // byte 0xD2, which a signed char would turn into -46.
        auto be32 = [&](int at) {
            return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
                   (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
        };
        EXPECT_EQ(be32(16), c.width);
        EXPECT_EQ(be32(20), c.height);
    }
}

TEST_F(DriverTest, AWindowedRunWithAFixedStepPlaysFrameForFrameAsHeadless) {
    // Into the race, steering: the trace depends on every frame's length.
    Write("s.txt", "0.1 interstitial fails\n0.6 tap startBt\n3 down 0.2 0.6\n3.5 up 0.2 0.6\n4 snapshot race\n4 quit\n");
    // Window, seed and script are the same in both runs, since the touch positions are screen
    // fractions and the traffic must not differ by chance.
    DriverResult headless = Run("--headless --window 540x960 --seed 5 --script " + Path("s.txt") + " --trace " + Path("h.jsonl"));
    ASSERT_EQ(headless.status, 0) << headless.err;
    DriverResult windowed = run.Run({"--fixed-step", "--window", "540x960", "--seed", "5", "--script", Path("s.txt"), "--trace", Path("w.jsonl")},
                                    {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"});
    if (windowed.status != 0 && windowed.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << windowed.err;
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    // Two traces that both stayed in the home scene would also be equal, so reaching scene 1 is
    // checked before they are compared.
    ASSERT_NE(Read("h.jsonl").find("\"scene\":1"), std::string::npos) << "the run reaches the race";
    EXPECT_EQ(Read("w.jsonl"), Read("h.jsonl"));
}
