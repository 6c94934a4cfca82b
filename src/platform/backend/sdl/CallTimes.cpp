/*
 * Folds each call into running totals, a histogram and a short sorted list, from which the log
 * line is built. Add feeds all three; Percentile walks the histogram, and Summary joins its
 * answers with the list. The list stays ordered slowest first with at most keep_ entries after
 * each Add, so WouldKeep need only look at the last one.
 */
#include "platform/backend/sdl/CallTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

std::string Ms(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f ms", ms);
    return buf;
}

bool Slower(const CallTimes::Call& a, const CallTimes::Call& b) { return a.ms > b.ms || (a.ms == b.ms && a.frame < b.frame); }

}  // namespace

bool CallTimes::WouldKeep(double ms) const {
    return keep_ > 0 && (slowest_.size() < keep_ || ms > slowest_.back().ms);
}

void CallTimes::Add(long frame, double ms, std::string note) {
    ms = std::max(0.0, ms);
    if (++calls_ == 1) firstMs_ = ms;
    else if (ms > slowestAfterFirst_.ms || calls_ == 2) slowestAfterFirst_ = {frame, ms, {}};
    if (ms > budgetMs_) ++overBudget_;
    // Bins are rounded tenths: 0.64 ms goes into bin 6, while 50 ms and 80 ms both go into bin
    // 500.
    ++bins_[static_cast<size_t>(std::min<long>(kBins - 1, std::lround(ms * 10)))];
    if (!WouldKeep(ms)) return;
    Call c{frame, ms, std::move(note)};
    slowest_.insert(std::upper_bound(slowest_.begin(), slowest_.end(), c, Slower), std::move(c));
    if (slowest_.size() > keep_) slowest_.pop_back();
}

double CallTimes::Percentile(double share) const {
    if (calls_ == 0) return 0;
    // The rank of the call to find: 7 calls and a share of 0.5 give ceil(3.5) = 4, the fourth
    // shortest. At least 1, or an empty bin 0 would answer a share of 0.
    long want = std::max<long>(1, static_cast<long>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(calls_))));
    long seen = 0;
    for (int b = 0; b < kBins; ++b)
        if ((seen += bins_[static_cast<size_t>(b)]) >= want) return b / 10.0;
    return (kBins - 1) / 10.0;
}

std::string CallTimes::Summary(const std::string& what) const {
    char budget[32];
    std::snprintf(budget, sizeof budget, "%g ms", budgetMs_);
    std::string s = what + " over " + budget + ": " + std::to_string(overBudget_) + " of " + std::to_string(calls_);
    if (!slowest_.empty()) {
        s += "; slowest";
        for (size_t i = 0; i < slowest_.size(); ++i) {
            const Call& c = slowest_[i];
            s += (i ? ", " : " ") + Ms(c.ms) + " (frame " + std::to_string(c.frame) + (c.note.empty() ? "" : ": " + c.note) + ")";
        }
    }
    return s + "; median " + Ms(Percentile(0.5)) + ", 99th percentile " + Ms(Percentile(0.99));
}

}  // namespace platform
