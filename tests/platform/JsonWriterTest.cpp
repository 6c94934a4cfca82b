// Numbers in the trace: the writer's own shortest form must agree with the standard library's
// std::to_chars here, because the web build (whose library lacks it) writes traces with it too.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/base/JsonWriter.h"

namespace {

template <class T>
std::string Written(T v) {
    platform::JsonWriter j;
    j.Value(v);
    return j.str();
}

template <class T>
std::string Reference(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::vector<T> Cases() {
    std::vector<T> v = {T(0), -T(0), T(1), T(-1), T(0.1), T(0.5), T(1) / T(3), T(100), T(1e5), T(123456),
                        T(1e7), T(1e16), T(1e22), T(1.5e-5), T(2.5e-7), T(12.375), T(-5.25), T(60) / T(7),
                        std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::epsilon()};
    for (int e = -60; e <= 60; ++e) v.push_back(std::ldexp(T(1), e));  // powers of two: lopsided gaps
    for (int e = -20; e <= 20; ++e) v.push_back(std::pow(T(10), T(e)));
    return v;
}

TEST(JsonWriterNumbers, FloatsAndDoublesMatchToChars) {
    for (float f : Cases<float>()) EXPECT_EQ(Written(f), Reference(f)) << "float " << Reference(f);
    for (double d : Cases<double>()) EXPECT_EQ(Written(d), Reference(d)) << "double " << Reference(d);

    std::mt19937_64 gen(7);
    for (int i = 0; i < 20000; ++i) {
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
        const auto d = std::bit_cast<double>(gen());
        if (std::isfinite(f)) {
            ASSERT_EQ(Written(f), Reference(f)) << "float bits " << std::bit_cast<std::uint32_t>(f);
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(Written(d), Reference(d)) << "double bits " << std::bit_cast<std::uint64_t>(d);
        }
        // Game-sized values too: positions, speeds and times with few digits.
        const float g = static_cast<float>(static_cast<int>(gen() % 2000000) - 1000000) / 1000.0f;
        ASSERT_EQ(Written(g), Reference(g));
    }
}

TEST(JsonWriterNumbers, NonFiniteIsNull) {
    EXPECT_EQ(Written(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(Written(std::nanf("")), "null");
}

}  // namespace
