#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
// A function-local static is built on first use, so logging also works while other files' static
// objects are being initialised.
Log::Sink& SinkSlot() {
    static Log::Sink sink;
    return sink;
}
bool g_quiet = false;
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
    if (auto& sink = SinkSlot()) {
        sink(level, msg);
        return;
    }
    if (g_quiet && level == LogLevel::Info) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, msg.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(SinkSlot());
    SinkSlot() = std::move(sink);
    return old;
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace platform
