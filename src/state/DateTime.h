#pragma once
// DateTime: a point in time as 100-nanosecond ticks since 0001-01-01 00:00 plus its kind, with the
// saved 64-bit form: the low 62 bits hold the ticks, the top two bits the kind (0 unspecified,
// 1 UTC, 2 local; a local time is stored as its UTC tick count and reads back as local time).
#include <cstdint>
#include <optional>

namespace rb {

struct DateTime {
    enum class Kind { Unspecified = 0, Utc = 1, Local = 2 };

    static constexpr int64_t kMaxTicks = 3155378975999999999LL;   // 9999-12-31 23:59:59.9999999

    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    // The smallest representable date-time.
    static constexpr DateTime MinValue() { return {}; }
    // Decodes the 64-bit form; empty when the kind bits are 3 or the time is out of range.
    static std::optional<DateTime> FromBinary(int64_t data);
    // Encodes into the 64-bit form.
    int64_t ToBinary() const;

    bool operator==(const DateTime&) const = default;
};

// How far (in ticks) the local time zone is ahead of UTC at the given UTC tick count (0 when unknown).
int64_t LocalUtcOffsetTicks(int64_t utcTicks);

}  // namespace rb
