// The two sizes of art in runs of the real executable: the view's size picks the set, and at the
// switch point both sets show the same picture of the same game.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
};

Shot LoadShot(const std::string& path) {
    Shot s;
    int channels = 0;
    s.px.reset(stbi_load(path.c_str(), &s.w, &s.h, &channels, 3));
    return s;
}

// Runs headless at that window size; with a shot, a race a second in (cars, road, read-outs and
// buttons on screen) is shot into that file.
rb::test::DriverResult RunAt(const rb::test::DriverRun& run, const std::string& window, const std::string& art,
                             const std::string& shot) {
    run.Write("s.txt", shot.empty() ? "0.1 quit\n"
                                    : "0.1 interstitial fails\n0.6 tap startBt\n1.6 shot " + shot +
                                          "\n1.6 snapshot race\n1.7 quit\n");
    std::vector<std::string> args = {"--headless", "--seed", "1", "--window", window, "--script", run.Path("s.txt"),
                                     "--trace", run.Path("trace.jsonl")};
    if (!art.empty()) args.insert(args.end(), {"--art", art});
    // The shot runs Mesa in the child, which the leak checker cannot stop cleanly at exit.
    return run.Run(args, {"ASAN_OPTIONS=detect_leaks=0"});
}

TEST(ArtSetRun, TheViewsSizePicksTheSetUnlessArtNamesOne) {
    rb::test::DriverRun run("artset");
    struct Case {
        const char* window;
        const char* art;
        const char* logged;
    };
    for (const Case& c : {Case{"540x960", "", "half"}, Case{"607x1080", "", "half"}, Case{"608x1081", "", "full"},
                          Case{"1080x1920", "", "full"}, Case{"1080x1920", "half", "half"}, Case{"540x960", "full", "full"}}) {
        SCOPED_TRACE(std::string(c.window) + " " + c.art);
        rb::test::DriverResult r = RunAt(run, c.window, c.art, "");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("[info] art: the ") + c.logged + "-size atlas pages"), std::string::npos) << r.err;
    }
    EXPECT_NE(RunAt(run, "540x960", "quarter", "").err.find("--art takes full or half (got 'quarter')"), std::string::npos);
}

// 607x1080 is the largest view of the half set at 9:16 (magnified 9/8): the two shots differ only
// by its softer texels, and the game plays the same either way.
TEST(ArtSetRun, AtTheSwitchPointBothSetsShowTheSamePictureOfTheSameGame) {
    rb::test::DriverRun run("artshot");
    std::vector<platform::Json> traces[2];
    Shot shots[2];
    const char* sets[2] = {"full", "half"};
    for (int i = 0; i < 2; ++i) {
        const std::string png = run.Path(std::string(sets[i]) + ".png");
        rb::test::DriverResult r = RunAt(run, "607x1080", sets[i], png);
        if (r.status != 0 && r.err.find("OpenGL ES 2.0 context") != std::string::npos) GTEST_SKIP() << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.Snapshot("race").Member("scene").AsInt(), 1) << "not in the race: " << r.err;
        traces[i] = r.trace;
        shots[i] = LoadShot(png);
        ASSERT_TRUE(shots[i].px) << "no shot written at " << png;
    }
    ASSERT_EQ(traces[0].size(), traces[1].size());
    for (std::size_t i = 0; i < traces[0].size(); ++i) EXPECT_EQ(rb::test::JsonText(traces[0][i]), rb::test::JsonText(traces[1][i]));

    ASSERT_EQ(shots[0].w, shots[1].w);
    ASSERT_EQ(shots[0].h, shots[1].h);
    const std::size_t values = std::size_t(shots[0].w) * std::size_t(shots[0].h) * 3;
    double sum = 0;
    std::size_t far = 0, differ = 0;
    for (std::size_t i = 0; i < values; ++i) {
        const int d = std::abs(int(shots[0].px.get()[i]) - int(shots[1].px.get()[i]));
        sum += d;
        far += d > 64;
        differ += d != 0;
    }
    EXPECT_GT(differ, 0u) << "the shots are the same to the byte: both runs drew one set";
    EXPECT_LE(sum / double(values), 2.0) << "mean difference, levels of 255";
    EXPECT_LE(double(far) / double(values), 0.002) << "share of values more than 64 levels apart";
}

}  // namespace
