/*
 * Converts a DateTime to and from its 64-bit form. UTC and unspecified ticks pass through
 * unchanged, while local ticks gain the zone offset on decoding and lose it on encoding.
 */
#include "state/DateTime.h"

#include <ctime>

namespace rb {

namespace {
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
}  // namespace

int64_t LocalUtcOffsetTicks(int64_t utcTicks) {
    // Clamp to a range time_t and the C library handle everywhere; the offset barely changes there.
    int64_t secs = (utcTicks - kUnixEpochTicks) / kTicksPerSecond;
    if (secs < 0) secs = 0;
    if (secs > 253402300799LL) secs = 253402300799LL;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC: one hour ahead, 3600, becomes 36000000000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
    uint64_t bits = static_cast<uint64_t>(data);
    // Shifting the unsigned copy keeps the sign bit from spreading, so the result is 0 to 3.
    unsigned kindBits = static_cast<unsigned>(bits >> 62);
    int64_t ticks = static_cast<int64_t>(bits & static_cast<uint64_t>(kTicksMask));
    if (kindBits == 3) return std::nullopt;
    if (ticks > kMaxTicks) return std::nullopt;
    DateTime d;
    d.kind = static_cast<Kind>(kindBits);
    if (d.kind == Kind::Local) {
        ticks += LocalUtcOffsetTicks(ticks);
        if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    }
    d.ticks = ticks;
    return d;
}

int64_t DateTime::ToBinary() const {
    int64_t t = ticks;
    if (kind == Kind::Local) {
        t -= LocalUtcOffsetTicks(t);
        // The shift can leave the range: local tick 0 in a zone ahead of UTC turns negative, and
        // the mask below would garble it.
        if (t < 0) t = 0;
        if (t > kMaxTicks) t = kMaxTicks;
    }
    uint64_t bits = (static_cast<uint64_t>(kind) << 62) | static_cast<uint64_t>(t & kTicksMask);
    return static_cast<int64_t>(bits);
}

}  // namespace rb
