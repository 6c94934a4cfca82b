#pragma once
// The debug log: one line per message on standard error; tests can capture lines with a sink.
// Messages often carry outside text (a server's URLs and error bodies), so every control
// character is written escaped ("\n", "\x1b", "\u009b"): one message stays one line and
// nothing reaches the terminal as a command.
#include <functional>
#include <string>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
    static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
    static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, const std::string& msg);
    // msg with C0 controls, DEL and the UTF-8 forms of C1 controls escaped, as Write logs it.
    static std::string Escape(const std::string& msg);
    // Replaces where lines go (nullptr restores standard error). Returns the previous sink.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static Sink SetSink(Sink sink);
    // Silences standard error output (headless runs keep stderr for real errors only).
    static void SetQuiet(bool quiet);
};

}  // namespace platform
