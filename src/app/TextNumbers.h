#pragma once
// Numbers in the driver's text files (scripts, replays): read in full or refused, and written as
// the shortest text that reads back to the same value on every platform.
#include <string>

namespace rb::app {

// A finite number written in full (no trailing words); false otherwise.
bool ParseNumber(const std::string& text, double* out);
bool ParseNumber(const std::string& text, float* out);

// A whole number from lo to hi written in full; false otherwise.
bool ParseWhole(const std::string& text, long long lo, long long hi, long long* out);
template <class T>
bool ParseWhole(const std::string& text, long long lo, long long hi, T* out) {
    long long v = 0;
    if (!ParseWhole(text, lo, hi, &v)) return false;
    *out = static_cast<T>(v);
    return true;
}

std::string ExactText(double value);
std::string ExactText(float value);

}  // namespace rb::app
