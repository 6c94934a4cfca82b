#include "platform/core/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace platform {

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
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out_.append(buf, r.ptr);
    return *this;
}
JsonWriter& JsonWriter::Value(float f) {
    Sep();
    if (!std::isfinite(f)) { out_ += "null"; return *this; }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    out_.append(buf, r.ptr);
    return *this;
}
JsonWriter& JsonWriter::Value(int i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(long i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(long long i) { Sep(); out_ += std::to_string(i); return *this; }
JsonWriter& JsonWriter::Value(bool b) { Sep(); out_ += b ? "true" : "false"; return *this; }
JsonWriter& JsonWriter::Null() { Sep(); out_ += "null"; return *this; }
JsonWriter& JsonWriter::Raw(const std::string& json) { Sep(); out_ += json; return *this; }

}  // namespace platform
