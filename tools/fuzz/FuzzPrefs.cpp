// The preferences store's file format: decoding any bytes never crashes, and what decodes (or any
// set of keys and values made from the input) comes back unchanged through encode and decode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <variant>

#include "platform/services/PrefsStore.h"

namespace {

using Values = std::map<std::string, std::variant<int, std::string>>;

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_prefs: %s\n", what);
        std::abort();
    }
}

void RoundTrip(const Values& values) {
    const std::string text = platform::FilePrefsStore::Encode(values);
    Values back;
    Require(platform::FilePrefsStore::Decode(text, &back), "an encoded store does not decode");
    Require(back == values, "an encoded store decodes to other values");
}

// Keys, texts and integers cut from the input: each record is a kind byte, a key up to the next
// 0xFF byte and, for a text, a value up to the next one; an integer takes the next four bytes.
Values ValuesFrom(const std::uint8_t* data, std::size_t size) {
    Values values;
    std::size_t i = 0;
    auto field = [&] {
        std::string s;
        while (i < size && data[i] != 0xFF) s += static_cast<char>(data[i++]);
        if (i < size) ++i;
        return s;
    };
    while (i < size) {
        const bool isInt = data[i++] & 1;
        std::string key = field();
        if (isInt) {
            std::uint32_t u = 0;
            for (int b = 0; b < 4 && i < size; ++b) u = (u << 8) | data[i++];
            std::int32_t v;
            std::memcpy(&v, &u, sizeof v);
            values[key] = v;
        } else {
            values[key] = field();
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Values decoded;
    if (platform::FilePrefsStore::Decode(text, &decoded)) RoundTrip(decoded);
    RoundTrip(ValuesFrom(data, size));
    return 0;
}
