#include "app/TextNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/base/JsonWriter.h"

namespace rb::app {

bool ParseNumber(const std::string& text, double* out) {
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

// Read as a float directly: through a double, rounding twice could land one step off.
bool ParseNumber(const std::string& text, float* out) {
    char* end = nullptr;
    errno = 0;
    const float f = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(f)) return false;
    *out = f;
    return true;
}

bool ParseWhole(const std::string& text, long long lo, long long hi, long long* out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

std::string ExactText(double value) { return platform::ShortestNumberText(value); }
std::string ExactText(float value) { return platform::ShortestNumberText(value); }

}  // namespace rb::app
