#pragma once
// The main-thread times of a call made once a frame (the desktop's render call), summed up for
// the log at exit: the first call (it also builds what the GL driver still lacks), the slowest
// after it, how many went over a budget, the slowest few with their frames and what they did,
// and the median and 99th percentile (to a tenth of a millisecond; 50 ms and more count as 50).
// Memory stays the same however long the run.
//
//   CallTimes render(4.0);
//   render.Add(frame, ms);                                  // each frame, or
//   render.Add(frame, ms, render.WouldKeep(ms) ? "uploaded 2200 KiB" : "");   // a note only when kept
//   Log::Info("display: " + render.Summary("render calls"));
#include <array>
#include <string>
#include <vector>

namespace platform {

class CallTimes {
public:
    struct Call {
        long frame = 0;
        double ms = 0;
        std::string note;   // what the frame did that others did not; may be empty
    };

    explicit CallTimes(double budgetMs, size_t keep = 5) : budgetMs_(budgetMs), keep_(keep) {}

    void Add(long frame, double ms, std::string note = {});
    // True when a call of this length would be among the slowest kept: worth a note.
    bool WouldKeep(double ms) const;

    long calls() const { return calls_; }
    double firstMs() const { return firstMs_; }
    double slowestAfterFirstMs() const { return slowestAfterFirst_.ms; }
    long slowestAfterFirstFrame() const { return slowestAfterFirst_.frame; }
    long overBudget() const { return overBudget_; }
    // The slowest calls, slowest first (the earlier frame first among equals).
    const std::vector<Call>& slowest() const { return slowest_; }
    // The time below which the given share (0..1) of the calls lie, to a tenth of a millisecond.
    double Percentile(double share) const;
    // "render calls over 4 ms: 2 of 7200; slowest 12.1 ms (frame 1: ...), 4.3 ms (frame 67); median 0.6 ms,
    // 99th percentile 1.1 ms"
    std::string Summary(const std::string& what) const;

private:
    static constexpr int kBins = 501;   // tenths of a millisecond, the last one 50 ms and more
    double budgetMs_;
    size_t keep_;
    long calls_ = 0, overBudget_ = 0;
    double firstMs_ = 0;
    Call slowestAfterFirst_;
    std::vector<Call> slowest_;
    std::array<long, kBins> bins_{};
};

}  // namespace platform
