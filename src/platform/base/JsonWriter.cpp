#include "platform/base/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The shortest decimal text that reads back as exactly v, laid out as plain digits or with an
// exponent, whichever is shorter (plain on a tie): std::to_chars's form. Built on printf and strtod rather than
// std::to_chars so that every standard library (glibc and emscripten's alike) writes the same text.
template <class T>
bool ReadsBackAs(const char* text, T v) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr) == v;
    else return std::strtod(text, nullptr) == v;
}

template <class T>
std::string ShortestText(T v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    const double a = std::fabs(static_cast<double>(v));
    // The fewest significant digits m x 10^scale that read back as v: the correctly rounded
    // digits, or (where a power of two has a lopsided gap) the neighbour one step up or down.
    unsigned long long m = 0;
    int scale = 0;
    char buf[400];
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
        m = 0;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (*p != '.') m = m * 10 + static_cast<unsigned>(*p - '0');
        scale = std::atoi(p + 1) - (digits - 1);
        bool found = false;
        for (long long step : {0LL, 1LL, -1LL}) {
            const unsigned long long c = m + static_cast<unsigned long long>(step);
            std::snprintf(buf, sizeof buf, "%llue%d", c, scale);
            if (ReadsBackAs(buf, static_cast<T>(a))) { m = c; found = true; break; }
        }
        if (found) break;
    }
    std::string digits = std::to_string(m);
    while (digits.size() > 1 && digits.back() == '0') { digits.pop_back(); ++scale; }
    const int n = static_cast<int>(digits.size());
    const int exp = scale + n - 1;  // power of ten of the first digit

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci.append(1, '.').append(digits, 1);   // not "." + ...: gcc 12 -O2 warns -Wrestrict there
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    sci += e;

    std::string fixed;
    if (exp < 0) fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    else if (n <= exp + 1) {
        // A whole number is written with all its exact digits, not padded with zeros (as to_chars does).
        std::snprintf(buf, sizeof buf, "%.0f", a);
        fixed = buf;
    }
    else fixed = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
    return (std::signbit(v) ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

std::string JsonEscape(const std::string& s) {
    std::string o = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': o += "\\\""; break;
            case '\\': o += "\\\\"; break;
            case '\n': o += "\\n"; break;
            case '\r': o += "\\r"; break;
            case '\t': o += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o += buf;
                } else {
                    o += static_cast<char>(c);
                }
        }
    }
    return o + "\"";
}

void JsonWriter::Sep() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() { Sep(); out_ += '{'; first_.push_back(true); return *this; }
JsonWriter& JsonWriter::EndObject() { out_ += '}'; first_.pop_back(); return *this; }
JsonWriter& JsonWriter::BeginArray() { Sep(); out_ += '['; first_.push_back(true); return *this; }
JsonWriter& JsonWriter::EndArray() { out_ += ']'; first_.pop_back(); return *this; }
JsonWriter& JsonWriter::Key(const std::string& k) {
    Sep();
    out_ += JsonEscape(k);
    out_ += ':';
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::Value(const std::string& s) { Sep(); out_ += JsonEscape(s); return *this; }
JsonWriter& JsonWriter::Value(const std::optional<std::string>& s) { return s ? Value(*s) : Null(); }
JsonWriter& JsonWriter::Value(double d) {
    Sep();
    if (!std::isfinite(d)) { out_ += "null"; return *this; }
    out_ += ShortestText(d);
    return *this;
}
JsonWriter& JsonWriter::Value(float f) {
    Sep();
    if (!std::isfinite(f)) { out_ += "null"; return *this; }
    out_ += ShortestText(f);
    return *this;
}
std::string ShortestNumberText(double v) { return std::isfinite(v) ? ShortestText(v) : std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf"; }
std::string ShortestNumberText(float v) { return std::isfinite(v) ? ShortestText(v) : std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf"; }

JsonWriter& JsonWriter::Value(int i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(long i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(long long i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(bool b) { Sep(); out_ += b ? "true" : "false"; return *this; }
JsonWriter& JsonWriter::Null() { Sep(); out_ += "null"; return *this; }
JsonWriter& JsonWriter::Raw(const std::string& json) { Sep(); out_ += json; return *this; }

}  // namespace platform
