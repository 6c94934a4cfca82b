#pragma once
// A small streaming JSON writer (trace lines, saved snapshots). Keys and texts are escaped;
// floats are written in their shortest exact form; absent values as null.
#include <optional>
#include <string>
#include <vector>

namespace platform {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& k);
    JsonWriter& Value(const std::string& s);
    JsonWriter& Value(const char* s) { return Value(std::string(s)); }
    JsonWriter& Value(const std::optional<std::string>& s);
    JsonWriter& Value(double d);
    JsonWriter& Value(float f);
    JsonWriter& Value(int i);
    JsonWriter& Value(long i);
    JsonWriter& Value(long long i);
    JsonWriter& Value(bool b);
    JsonWriter& Null();
    // Inserts already-formed JSON text as a value.
    JsonWriter& Raw(const std::string& json);
    template <class T>
    JsonWriter& Field(const std::string& k, const T& v) { Key(k); return Value(v); }
    const std::string& str() const { return out_; }

private:
    void Sep();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

std::string JsonEscape(const std::string& s);

// The shortest decimal text that reads back as exactly v (the same text on every platform's
// standard library); "nan", "inf" or "-inf" for what is not finite.
std::string ShortestNumberText(double v);
std::string ShortestNumberText(float v);

}  // namespace platform
