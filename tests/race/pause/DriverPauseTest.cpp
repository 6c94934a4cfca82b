// A whole run through the real executable: pause and continue, run dry, the rate-us gate, a
// save-me, a second game over at the doubled price, play again, and exit home.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/DriverRun.h"

namespace {

// Each test plays one timed script through the driver in a single process, then checks the trace
// it left. Run stores the outcome in result, so it has to come before Snap, which picks a labelled
// snapshot out of that trace. The static helpers read node and parameter values from a snapshot
// already taken, so the checks see the state at the snapshot's moment, not at the end of the run.
struct DriverRun : ::testing::Test {
    rb::test::DriverResult result;

    // Runs the script and keeps its trace.
    void Run(const std::string& script) {
        rb::test::DriverRun run("pause_driver");
        // No interstitial ever shows, so nothing covers the buttons.
        rb::test::PlayOptions options;
        options.seed = 3;
        options.config = R"({"simulatedAds": {"interstitial": "fails"}})";
        result = run.Play(script, options);
        // A failed assertion here leaves only Run, so the calling test still goes on to its
        // snapshot checks.
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(result.traceError, "");
    }
    platform::Json Snap(const std::string& label) {
        platform::Json snap = result.Snapshot(label);
        // A missing label is reported under its name without stopping the test, and the missing
        // value is still returned.
        EXPECT_FALSE(snap.IsMissing()) << label;
        return snap;
    }
    static platform::Json NodeAt(const platform::Json& snap, const std::string& path) {
        return rb::test::TraceValue(snap, "nodes[" + path + "]");
    }
    static bool Active(const platform::Json& snap, const std::string& path) {
        return NodeAt(snap, path).Member("active").AsBool();
    }
    static int Param(const platform::Json& snap, const char* key) { return snap.Member("params").Member(key).AsInt(); }
};

TEST_F(DriverRun, EveryButtonOfTheLayerAnswersInTheDriver) {
    // The order matters: the rating dialog must close at 162 before the save-me tap at 163,
    // because buttons under it take no press. The back key at 242 brings up the pause layer that
    // holds exitBt.
    Run("0.5 tap startBt\n"
        "3 back\n"
        "3.1 snapshot paused\n"
        "3.5 tap continueBt\n"
        "3.8 snapshot driving\n"
        "160 snapshot over\n"
        "161 tap againBt\n"
        "161.5 snapshot gate\n"
        "162 tap ratingCloseBt\n"
        "163 tap saveMeBt\n"
        "163.5 snapshot saved\n"
        "240 snapshot over2\n"
        "241 tap againBt\n"
        "241.5 snapshot again\n"
        "242 back\n"
        "242.5 tap exitBt\n"
        "243 snapshot home\n"
        "243.1 quit\n");

    auto paused = Snap("paused");
    EXPECT_EQ(paused.Member("scene").AsInt(), 1);
    EXPECT_EQ(paused.Member("timeScale").AsDouble(), 0);
    EXPECT_TRUE(Active(paused, "pauseLayer"));
    EXPECT_TRUE(Active(paused, "pauseLayer/continueBt"));

    auto driving = Snap("driving");
    EXPECT_EQ(driving.Member("timeScale").AsDouble(), 1);
    EXPECT_FALSE(Active(driving, "pauseLayer"));

    auto over = Snap("over");
    EXPECT_TRUE(over.Member("params").Member("isGameOver").AsBool());
    EXPECT_EQ(over.Member("timeScale").AsDouble(), 0);
    char padded[16];
    // The expected text comes from the score in the same snapshot, so no fixed score is needed;
    // 123 would give 000123.
    std::snprintf(padded, sizeof padded, "%06d", Param(over, "score"));
    EXPECT_EQ(NodeAt(over, "pauseLayer/scoreObj/scoreText").Member("text").AsText(), padded);
    EXPECT_EQ(NodeAt(over, "pauseLayer/saveMeBt/saveMeCoinText").Member("text").AsText(), "5");

    // A fresh process that has never rated is asked once, in place of playing again.
    auto gate = Snap("gate");
    EXPECT_TRUE(Active(gate, "rateUsDialog"));
    EXPECT_EQ(gate.Member("scene").AsInt(), 1);

    auto saved = Snap("saved");
    EXPECT_EQ(Param(saved, "seconds"), 35);
    // The first save-me costs 5 and empties the balance.
    EXPECT_EQ(Param(saved, "coin"), 0);
    EXPECT_EQ(Param(saved, "score"), Param(over, "score"));
    EXPECT_EQ(saved.Member("timeScale").AsDouble(), 1);
    EXPECT_FALSE(Active(saved, "pauseLayer"));

    auto over2 = Snap("over2");
    EXPECT_TRUE(over2.Member("params").Member("isGameOver").AsBool());
    // One save-me has been bought, so the price is 5 doubled once.
    EXPECT_EQ(NodeAt(over2, "pauseLayer/saveMeBt/saveMeCoinText").Member("text").AsText(), "10");

    auto again = Snap("again");
    EXPECT_EQ(again.Member("scene").AsInt(), 1);
    EXPECT_EQ(again.Member("timeScale").AsDouble(), 1);
    EXPECT_FALSE(again.Member("params").Member("isGameOver").AsBool());
    EXPECT_EQ(Param(again, "seconds"), 100);
    EXPECT_EQ(Param(again, "score"), 0);
    // The reload brings a new controller, so the price starts over.
    EXPECT_EQ(again.Member("race").Member("saveMeCount").AsInt(), 0);

    auto home = Snap("home");
    EXPECT_EQ(home.Member("scene").AsInt(), 0);
    EXPECT_EQ(home.Member("timeScale").AsDouble(), 1);
}

// A touch the system takes (a call, the notification shade, a lost window focus) presses nothing
// and stops steering, wherever the finger was.
TEST_F(DriverRun, ACancelledTouchPressesNothingAndStopsSteering) {
    struct Case {
        const char* name;
        const char* script;   // ends with a snapshot "after"
        int scene;            // the scene the run is in at "after"
    } cases[] = {
        {"cancel on the pause layer's exit", "3 back\n3.5 down-on exitBt\n3.6 cancel\n3.7 up-on exitBt\n4 snapshot after\n", 1},
        {"focus lost on the pause layer's exit",
         "3 back\n3.5 down-on exitBt\n3.6 focus lost\n3.8 focus gained\n3.9 up-on exitBt\n4 snapshot after\n", 1},
        {"cancel on the home menu's sound button", "0.1 snapshot before\n0.2 down-on soundBt\n0.3 cancel\n0.4 up-on soundBt\n0.6 snapshot after\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool home = c.scene == 0;
        Run(std::string(home ? "" : "0.5 tap startBt\n") + c.script + "4.1 quit\n");
        auto after = Snap("after");
        EXPECT_EQ(after.Member("scene").AsInt(), c.scene);
        if (home) {
            EXPECT_EQ(Param(after, "sound"), Param(Snap("before"), "sound")) << "the sound button did not toggle";
        } else {
            EXPECT_TRUE(Active(after, "pauseLayer")) << "the race stays paused";
        }
    }

    // Holding the right half steers until the touch is cancelled; then the car holds its line.
    Run("0.5 tap startBt\n14 snapshot start\n14 down 0.85 0.8\n14.5 snapshot held\n14.5 cancel\n14.6 snapshot cancelled\n"
        "15.5 snapshot later\n15.6 quit\n");
    auto x = [&](const char* label) { return NodeAt(Snap(label), "player").Member("x").AsDouble(); };
    EXPECT_GT(x("held"), x("start") + 0.1) << "steered right while held";
    EXPECT_NEAR(x("later"), x("cancelled"), 0.02) << "no steering after the cancel";
}

}  // namespace
