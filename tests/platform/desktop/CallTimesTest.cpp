// The render-call summary at exit: what it counts over the budget, which calls it keeps as the
// slowest, and the percentiles it reads from its fixed-size histogram.
#include <gtest/gtest.h>

#include "platform/backend/sdl/CallTimes.h"

namespace {

// One row of the table: the times go in as frames 1, 2 and so on, and the other fields are what
// the summary must then report.
struct Case {
    const char* name;
    std::vector<double> ms;   // frames 1, 2, ...
    // The slowest call after the first leaves frame 1 out, so a row with a single call expects 0
    // for both its time and its frame.
    double first, slowestAfter;
    long slowestFrame, over;
    std::vector<long> keptFrames;   // slowest first
    double median, p99;
};

}  // namespace

TEST(CallTimes, CountsKeepsAndRanksTheCalls) {
    const Case cases[] = {
        {"one call", {7.5}, 7.5, 0, 0, 1, {1}, 7.5, 7.5},
        {"the first is slowest but not the slowest after it", {21.7, 1, 6.1, 2}, 21.7, 6.1, 3, 2, {1, 3, 4, 2}, 2, 21.7},
        {"at the budget is not over it", {4.0, 4.0, 4.01}, 4.0, 4.01, 3, 1, {3, 1, 2}, 4, 4},
        {"equal times rank by the earlier frame", {1, 3, 3, 3, 3, 3, 3}, 1, 3, 2, 0, {2, 3, 4, 5, 6}, 3, 3},
        {"50 ms and more share the last bin", {80, 0.2, 0.2}, 80, 0.2, 2, 1, {1, 2, 3}, 0.2, 50},
        {"a negative time counts as none", {-1, 0.5}, 0, 0.5, 2, 0, {2, 1}, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The budget is 4 ms and five calls are kept. In the row with seven calls, frames 2 to 7
        // tie at 3 ms, so frames 2 to 6 fill the list and frame 7 is left out, as is the faster
        // frame 1.
        platform::CallTimes t(4.0, 5);
        for (size_t i = 0; i < c.ms.size(); ++i) t.Add(static_cast<long>(i) + 1, c.ms[i]);
        EXPECT_EQ(t.calls(), static_cast<long>(c.ms.size()));
        EXPECT_DOUBLE_EQ(t.firstMs(), c.first);
        EXPECT_DOUBLE_EQ(t.slowestAfterFirstMs(), c.slowestAfter);
        EXPECT_EQ(t.slowestAfterFirstFrame(), c.slowestFrame);
        EXPECT_EQ(t.overBudget(), c.over);
        std::vector<long> kept;
        for (const auto& k : t.slowest()) kept.push_back(k.frame);
        EXPECT_EQ(kept, c.keptFrames);
        // Percentiles come from bins, not from the exact times: 4.0, 4.0 and 4.01 give a 99th
        // percentile of 4, and 80 ms reads as 50. With an even number of calls the median is the
        // lower middle one, so 1, 2, 6.1 and 21.7 give 2.
        EXPECT_DOUBLE_EQ(t.Percentile(0.5), c.median);
        EXPECT_DOUBLE_EQ(t.Percentile(0.99), c.p99);
    }
}

TEST(CallTimes, KeepsOnlyTheSlowestFewWithTheirNotesInTheSummary) {
    platform::CallTimes t(4.0, 2);
    EXPECT_TRUE(t.WouldKeep(0.1)) << "room left";
    t.Add(1, 9.0, "glyphs baked 2");
    t.Add(2, 0.5);
    // With both places taken, the 0.5 ms of frame 2 is the time to beat, so 0.4 is refused and 0.6
    // would get in.
    EXPECT_FALSE(t.WouldKeep(0.4)) << "full, and faster than the slowest kept";
    EXPECT_TRUE(t.WouldKeep(0.6));
    t.Add(3, 5.3, "uploaded 1024 KiB");
    // These 996 calls bring the total to 999. None can push out the 5.3 ms call, and with just two
    // slower calls among 999 the 99th percentile stays at 0.6.
    for (long f = 4; f < 1000; ++f) t.Add(f, 0.6);
    EXPECT_EQ(t.Summary("render calls"),
              "render calls over 4 ms: 2 of 999; slowest 9.0 ms (frame 1: glyphs baked 2), 5.3 ms (frame 3: uploaded 1024 KiB); "
              "median 0.6 ms, 99th percentile 0.6 ms");
}
