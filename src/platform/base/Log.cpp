#include "platform/base/Log.h"

#include <cstdio>

namespace platform {
namespace {
Log::Sink& SinkSlot() {
    static Log::Sink sink;
    return sink;
}
bool g_quiet = false;
}  // namespace

std::string Log::Escape(const std::string& msg) {
    std::string out;
    out.reserve(msg.size());
    char hex[16];
    for (std::size_t i = 0; i < msg.size(); ++i) {
        const auto c = static_cast<unsigned char>(msg[i]);
        const auto next = i + 1 < msg.size() ? static_cast<unsigned char>(msg[i + 1]) : 0;
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F, the C1 controls
            std::snprintf(hex, sizeof hex, "\\u%04x", next);
            out += hex;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::Write(LogLevel level, const std::string& msg) {
    const std::string line = Escape(msg);
    if (auto& sink = SinkSlot()) {
        sink(level, line);
        return;
    }
    if (g_quiet && level == LogLevel::Info) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(SinkSlot());
    SinkSlot() = std::move(sink);
    return old;
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace platform
