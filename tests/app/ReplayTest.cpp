// Recorded sessions: the replay file's reader, recording and playing back through the real
// executable, HTTP answered from the file, application pauses, and the scripts' repeat form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/Script.h"
#include "platform/core/DriverHooks.h"
#include "support/DriverRun.h"
#include "support/TestHttpServer.h"
#include "support/TestWorld.h"

namespace rb {
namespace {

const std::string kHeader = "roadbrawl-replay 1\nbuild \"1.0.0\"\nseed 1\nview 1080 1920\nconfig none\nprefs none\n";

TEST(ReplayFile, DamagedTruncatedOrForeignFilesNameTheLineAndWhatWasExpected) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "r.replay:0: the file is empty; expected 'roadbrawl-replay' on the first line"},
        {"0.5 tap startBt\n", "r.replay:1: not a replay file: expected 'roadbrawl-replay 1' on the first line"},
        {"roadbrawl-replay 7\n", "r.replay:1: replay format 7 is not the format this build reads (1)"},
        {"roadbrawl-replay 1\nseed 1\n", "r.replay:2: expected the header line 'build ...', got 'seed'"},
        {"roadbrawl-replay 1\nbuild \"1.0.0\nseed 1\n", "r.replay:2: a quoted text is not closed"},
        {"roadbrawl-replay 1\nbuild \"1.0.0\"\nseed 1\n", "r.replay:3: the file ends in its header; expected 'view ...'"},
        {kHeader + "n 10\nk 10 0123456789abcdef\nn 3", "r.replay:9: the file ends before the final state ('e ...')"},
        {kHeader + "n 10\ne {\"label\":\"exit\",\"frame\":1", "r.replay:8: the final state is not JSON"},
        {kHeader + "i down=1 warp=9\nn 1\ne {}\n", "r.replay:7: unknown input field 'warp'"},
        {kHeader + "i x=left\nn 1\ne {}\n", "r.replay:7: input field 'x' has the value 'left', which is not of its kind"},
        {kHeader + "n -3\ne {}\n", "r.replay:7: 'n' takes a number of frames"},
        {kHeader + "n 10\nk 9 0123456789abcdef\ne {}\n", "r.replay:8: a check of frame 9 after frame 10"},
        {kHeader + "h 1 4 \"http://a/\" 200 \"\" ab!=\nn 1\ne {}\n", "r.replay:7: 'h' takes: request, frame"},
        {kHeader + "n 1\ne {}\nn 1\n", "r.replay:9: a line after the end of the recording"},
        {kHeader + "jump 3\n", "r.replay:7: unknown line 'jump'"},
    };
    for (const Case& c : cases) {
        rb::app::Replay replay;
        std::string error;
        EXPECT_FALSE(rb::app::ParseReplay(c.text, "r.replay", &replay, &error)) << c.text;
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.text;
    }
}

TEST(ReplayFile, BodiesAndTextsSurviveTheRoundTrip) {
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xff, 0x80, '\n', '"', 7};
    for (size_t n = 0; n <= bytes.size(); ++n) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n)), back;
        ASSERT_TRUE(rb::app::FromBase64(rb::app::Base64(part), &back));
        EXPECT_EQ(back, part);
    }
    rb::app::ReplayStart start;
    start.build = "1.0.0";
    start.viewWidth = 540;
    start.viewHeight = 960;
    start.config = "{\"a\": \"two words\\n\"}\n";
    start.prefs = "roadbrawl-prefs 1\ni coin 5\nend 1\n";
    rb::app::ReplayRecorder rec(start);
    rec.HttpAnswer(1, 3, "http://x/?q=\"1 2\"", 404, "HTTP status 404", bytes);
    rb::app::Replay replay;
    std::string error;
    ASSERT_TRUE(rb::app::ParseReplay(rec.Text(std::string("{}")), "r", &replay, &error)) << error;
    EXPECT_EQ(replay.config, start.config);
    EXPECT_EQ(replay.prefs, start.prefs);
    ASSERT_EQ(replay.http.count(1), 1u);
    EXPECT_EQ(replay.http[1].url, "http://x/?q=\"1 2\"");
    EXPECT_EQ(replay.http[1].frame, 3);
    EXPECT_EQ(replay.http[1].status, 404);
    EXPECT_EQ(replay.http[1].error, "HTTP status 404");
    EXPECT_EQ(replay.http[1].body, bytes);
}

// A behaviour that notes each application pause notice with the frame it came before.
struct PauseProbe : platform::Behaviour {
    std::vector<std::pair<long, bool>> heard;
    void OnApplicationPause(bool paused) override { heard.emplace_back(world().time().frameCount(), paused); }
};

TEST(ReplayFile, ApplicationPausesComeBackBeforeTheFramesTheyCameBefore) {
    std::string text;
    std::vector<std::pair<long, bool>> recorded;
    {
        test::TestWorld t;
        auto* probe = t.world.AddBehaviour<PauseProbe>(t.world.CreateNode("probe"));
        rb::app::ReplayRecorder rec({"1.0.0", 1, 1080, 1920, {}, {}, {}});
        t.world.SetPauseListener([&rec](bool paused) { rec.Pause(paused); });
        for (int f = 0; f < 30; ++f) {
            if (f == 12) t.world.NotifyApplicationPause(true);
            if (f == 20) t.world.NotifyApplicationPause(false);
            rec.BeforeFrame(t.world.input(), 1080, 1920, {}, 1.0 / 60);
            t.Frame();
            rec.AfterFrame(t.world, platform::DriverHooks::Instance());
        }
        recorded = probe->heard;
        text = rec.Text(std::string("{}"));
    }
    ASSERT_EQ(recorded, (std::vector<std::pair<long, bool>>{{12, true}, {20, false}}));
    rb::app::Replay replay;
    std::string error;
    ASSERT_TRUE(rb::app::ParseReplay(text, "r", &replay, &error)) << error;
    test::TestWorld t;
    auto* probe = t.world.AddBehaviour<PauseProbe>(t.world.CreateNode("probe"));
    rb::app::ReplayPlayer player(replay, t.world, platform::DriverHooks::Instance());
    double dt = 0;
    while (player.BeforeFrame(&dt)) {
        t.world.Step(dt);
        player.AfterFrame();
    }
    EXPECT_EQ(probe->heard, recorded);
    EXPECT_EQ(player.framesPlayed(), 30);
}

// The safe-area insets a frame is laid out with (a phone's notch comes and goes as it turns).
struct InsetsProbe : platform::Behaviour {
    std::vector<platform::SafeInsets> seen;
    void Update() override { seen.push_back(world().camera().safeArea); }
};

TEST(ReplayFile, SafeAreaInsetsComeBackInTheFramesTheyWereLaidOutWith) {
    const platform::SafeInsets start{10, 0, 20, 0}, notch{59, 0, 34, 0};
    std::string text;
    std::vector<platform::SafeInsets> recorded;
    {
        test::TestWorld t;
        auto* probe = t.world.AddBehaviour<InsetsProbe>(t.world.CreateNode("probe"));
        t.world.camera().safeArea = start;
        rb::app::ReplayRecorder rec({"1.0.0", 1, 1080, 1920, start, {}, {}});
        for (int f = 0; f < 12; ++f) {
            if (f == 5) t.world.camera().safeArea = notch;
            rec.BeforeFrame(t.world.input(), 1080, 1920, t.world.camera().safeArea, 1.0 / 60);
            t.Frame();
            rec.AfterFrame(t.world, platform::DriverHooks::Instance());
        }
        recorded = probe->seen;
        text = rec.Text(std::string("{}"));
    }
    rb::app::Replay replay;
    std::string error;
    ASSERT_TRUE(rb::app::ParseReplay(text, "r", &replay, &error)) << error;
    EXPECT_EQ(replay.safeArea, start);
    test::TestWorld t;
    auto* probe = t.world.AddBehaviour<InsetsProbe>(t.world.CreateNode("probe"));
    t.world.camera().safeArea = replay.safeArea;   // as the driver sets up a replay
    rb::app::ReplayPlayer player(replay, t.world, platform::DriverHooks::Instance());
    double dt = 0;
    while (player.BeforeFrame(&dt)) {
        t.world.Step(dt);
        player.AfterFrame();
    }
    EXPECT_EQ(probe->seen, recorded);
}

// A node that follows the tilt, so the checks have something the input moves.
struct TiltFollower : platform::Behaviour {
    void Update() override { node().localPosition.x += world().input().accelX; }
};

TEST(ReplayFile, ARecordingAtItsBoundEndsThereWithACheckAndReplaysToIt) {
    std::string text;
    {
        test::TestWorld t;
        t.world.AddBehaviour<TiltFollower>(t.world.CreateNode("follower"));
        rb::app::ReplayRecorder rec({"1.0.0", 1, 1080, 1920, {}, {}, {}}, 130);
        for (int f = 0; f < 400; ++f) {
            t.world.input().accelX = f < 100 ? 0.4f : -0.4f;
            rec.BeforeFrame(t.world.input(), 1080, 1920, {}, 1.0 / 60);
            t.Frame();
            rec.AfterFrame(t.world, platform::DriverHooks::Instance());
        }
        EXPECT_TRUE(rec.full());
        text = rec.Text(std::string("{}"));
    }
    rb::app::Replay replay;
    std::string error;
    ASSERT_TRUE(rb::app::ParseReplay(text, "r", &replay, &error)) << error;
    EXPECT_TRUE(replay.full);
    EXPECT_EQ(replay.frames, 130);
    EXPECT_FALSE(replay.endState);
    ASSERT_FALSE(replay.items.empty());
    const rb::app::ReplayItem& last = replay.items.back();
    ASSERT_EQ(last.kind, rb::app::ReplayItem::Kind::Check);
    EXPECT_EQ(last.frame, 130);
    EXPECT_TRUE(last.digest) << "the last check stores the sections";

    test::TestWorld t;
    platform::SceneNode* follower = t.world.CreateNode("follower");
    t.world.AddBehaviour<TiltFollower>(follower);
    rb::app::ReplayPlayer player(replay, t.world, platform::DriverHooks::Instance());
    double dt = 0;
    while (player.BeforeFrame(&dt)) {
        t.world.Step(dt);
        player.AfterFrame();
    }
    std::string message;
    EXPECT_EQ(player.Finish("{}", &message), 0) << message;
    EXPECT_EQ(player.framesPlayed(), 130);
    EXPECT_NEAR(follower->localPosition.x, 100 * 0.4 - 30 * 0.4, 1e-3) << "the recorded tilt moved it";
}

// A short race: start, steer with touches and tilt, a crash or two, the pause layer.
const std::string kRaceScript =
    "0.5 tap startBt\n"
    "1.5 interstitial fails\n"
    "2.5 close-ad\n"
    "6 down 0.9 0.8\n"
    "9 up 0.9 0.8\n"
    "10 tilt -0.6\n"
    "13 tilt 0\n"
    "14 back\n"
    "15 snapshot paused\n"
    "15.5 quit\n";

TEST(ReplayDriver, ARecordedRunReplaysToItsStateAndAChangedOneNamesTheFrameWhereItParts) {
    test::DriverRun run("replay_round_trip");
    test::PlayOptions options;
    options.seed = 86;
    options.config = R"({"simulatedAds": {"video": "finished"}})";
    options.extra = {"--record", run.Path("race.replay")};
    test::DriverResult recorded = run.Play(kRaceScript, options);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string file = run.Read("race.replay");
    ASSERT_NE(file.find("\nc close-ad\n"), std::string::npos) << "the advert's close is recorded";

    test::DriverResult same = run.Run({"--headless", "--replay", run.Path("race.replay"), "--trace", run.Path("replayed.jsonl")},
                                      {}, false);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.err.find("the state equals the recorded one"), std::string::npos) << same.err;
    // The replay is the same run: the state it ends in is the recorded run's, frame for frame.
    const platform::Json end = same.Snapshot("exit"), want = recorded.Snapshot("exit");
    EXPECT_EQ(test::JsonText(end.Member("frame")), test::JsonText(want.Member("frame")));
    EXPECT_EQ(test::JsonText(end.Member("params")), test::JsonText(want.Member("params")));
    EXPECT_EQ(test::JsonText(end.Member("nodes")), test::JsonText(want.Member("nodes")));

    // Another seed makes other traffic: the replay says where the game left the recording.
    std::string other = file;
    other.replace(other.find("\nseed 86\n"), 9, "\nseed 87\n");
    run.Write("other.replay", other);
    test::DriverResult parted = run.Run({"--headless", "--replay", run.Path("other.replay")}, {}, false);
    EXPECT_EQ(parted.status, 1) << parted.err;
    EXPECT_NE(parted.err.find("parts from the recording at frame "), std::string::npos) << parted.err;
    EXPECT_NE(parted.err.find("(recorded "), std::string::npos) << "names a field that differs: " << parted.err;
}

TEST(ReplayDriver, AReplayFromAnotherBuildVersionIsRefusedNamingIt) {
    test::DriverRun run("replay_version");
    run.Write("old.replay", "roadbrawl-replay 1\nbuild \"0.9.3\"\nseed 1\nview 1080 1920\nconfig none\nprefs none\nn 5\ne {}\n");
    test::DriverResult r = run.Run({"--headless", "--replay", run.Path("old.replay")}, {}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("this replay was made by Road Brawl 0.9.3"), std::string::npos) << r.err;
    test::DriverResult clash = run.Run({"--headless", "--replay", run.Path("old.replay"), "--seed", "4"}, {}, false);
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("--seed cannot be used with --replay"), std::string::npos) << clash.err;
}

TEST(ReplayDriver, HttpAnswersAreReplayedWithoutTheServer) {
    test::DriverRun run("replay_http");
    test::DriverResult recorded;
    std::string replayFile = run.Path("fetch.replay");
    {
        test::TestHttpServer server;
        server.Reply("/motorlane/appdata", 200, R"({"redirectCode": 1, "currentVersionCode": 31, "promotionEnabled": 0})");
        test::PlayOptions options;
        options.config = R"({"promotionServer": ")" + server.Url("") + R"("})";
        options.extra = {"--record", replayFile};
        // The headless clock runs ahead of the server on a loaded machine: try again until it answered.
        for (int attempt = 0; attempt < 5; ++attempt) {
            recorded = run.Play("0.1 fetch-appdata\n4 snapshot fetched\n4.1 quit\n", options);
            ASSERT_EQ(recorded.status, 0) << recorded.err;
            if (recorded.Snapshot("fetched").Member("appdata").Member("currentVersionCode").AsInt() == 31) break;
        }
        ASSERT_EQ(recorded.Snapshot("fetched").Member("appdata").Member("currentVersionCode").AsInt(), 31);
    }
    // The server is gone: the answer comes from the file, in the frame it came in.
    test::DriverResult replayed =
        run.Run({"--headless", "--replay", replayFile, "--trace", run.Path("replayed.jsonl")}, {}, false);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const platform::Json appdata = replayed.Snapshot("exit").Member("appdata");
    EXPECT_EQ(appdata.Member("redirectCode").AsInt(), 1);
    EXPECT_EQ(appdata.Member("currentVersionCode").AsInt(), 31);
}

TEST(ScriptRepeat, RepeatsACommandEverySoManySecondsAmongTheOtherLines) {
    rb::app::Script s;
    std::string error;
    ASSERT_TRUE(rb::app::ParseScript("0 repeat 3 0.5 tap startBt\n1 snapshot one\n1.2 repeat 2 1 tilt 0.3\n", "s.txt",
                                     platform::DriverHooks::Instance(), false, &s, &error))
        << error;
    std::vector<std::pair<double, std::string>> got;
    for (const auto& c : s.commands) got.emplace_back(c.time, c.name);
    EXPECT_EQ(got, (std::vector<std::pair<double, std::string>>{
                       {0, "tap"}, {0.5, "tap"}, {1, "tap"}, {1, "snapshot"}, {1.2, "tilt"}, {2.2, "tilt"}}));

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"0 repeat 0 1 back\n", "s.txt:1: '0' is not a count of repeats from 1 to 100000"},
        {"0 repeat 2.5 1 back\n", "s.txt:1: '2.5' is not a count of repeats"},
        {"0 repeat 2 0 back\n", "s.txt:1: '0' is not a number of seconds above 0"},
        {"0 repeat 2 1\n", "s.txt:1: 'repeat' takes a count, the seconds between, then the command"},
        {"0 repeat 2 1 fly\n", "s.txt:1: unknown command 'fly'"},
        {"0 repeat 2 1 tilt 99\n", "s.txt:1: tilt '99' is outside -16..16 g"},
        {"0 repeat 2 1 repeat 2 1 back\n", "s.txt:1: 'repeat' repeats one command, not another repeat"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(rb::app::ParseScript(b.text, "s.txt", platform::DriverHooks::Instance(), false, &s, &error)) << b.text;
        EXPECT_EQ(error.substr(0, std::string(b.message).size()), b.message) << b.text;
    }
}

}  // namespace
}  // namespace rb
