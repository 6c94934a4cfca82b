#pragma once
// A recorded session as the replay file holds it, and the reader of such files. docs/DRIVER.md
// describes the format: a header (format, build version, seed, view, settings, saved progress)
// and then, frame after frame, what the game read (input, time step, pauses, commands, HTTP
// answers), with checks of the game's state along the way and the final state at the end.
//
//   Replay r;
//   if (!ReadReplayFile(path, &r, &error)) fail(error);   // "FILE:LINE: what was expected"
//   if (r.build != kBuildVersion) refuse(...);
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"

namespace rb::app {

// The first line of every replay file, followed by the format's version.
inline constexpr const char* kReplayMagic = "roadbrawl-replay";
inline constexpr int kReplayFormat = 1;
// The state is checked after every frame whose number is a multiple of this (a second); every
// kReplayDigestEvery-th check (ten seconds) also hashes and stores the game's sections in full,
// to name what differs.
inline constexpr long kReplayCheckEvery = 60;
inline constexpr long kReplayDigestEvery = 10;

// One HTTP request's recorded end: when it finished (the frame whose poll finished it, or at once
// when it could not start), its status, error text and body.
struct ReplayHttpAnswer {
    long frame = 0;            // -1: finished inside the call that started it
    std::string url;
    int status = 0;
    std::string error;
    std::vector<std::uint8_t> body;
    int line = 0;
};

// One entry of the frame stream, in file order.
struct ReplayItem {
    enum class Kind { Input, Pause, View, Command, Frames, Check };
    Kind kind;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // Input: NAME=VALUE pairs; Command: name, then args
    bool paused = false;                                       // Pause
    int width = 0, height = 0;                                 // View
    platform::SafeInsets safeArea;                             // View
    long count = 0;                                            // Frames: how many
    std::optional<double> dt;                                  // Frames: the time step from these frames on
    long frame = 0;                                            // Check: after which frame
    std::string hash;                                          // Check
    std::optional<std::string> digest;                         // Check: the sections, when stored
};

struct Replay {
    std::string file;
    std::string build;
    uint32_t seed = 1;
    int viewWidth = 0, viewHeight = 0;
    platform::SafeInsets safeArea;
    std::optional<std::string> config;   // the --config file's text
    std::optional<std::string> prefs;    // the preferences store's file at the start
    std::vector<ReplayItem> items;
    std::map<int, ReplayHttpAnswer> http;  // by request handle
    long frames = 0;                       // frames in the stream
    bool full = false;                     // the recording stopped growing at its bound
    std::optional<std::string> endState;   // the state object at the end ("exit")
    bool cut = false;                      // the session crashed: the file ends with 'cut', no final state
};

// Reads and checks a replay file; false with "FILE:LINE: message" (or "FILE: message").
bool ReadReplayFile(const std::string& path, Replay* out, std::string* error);
bool ParseReplay(const std::string& text, const std::string& file, Replay* out, std::string* error);

// Texts in replay files: JSON string literals, so any byte sequence fits on one line.
std::string QuoteText(const std::string& text);
// Bodies: base64.
std::string Base64(const std::vector<std::uint8_t>& bytes);
bool FromBase64(const std::string& text, std::vector<std::uint8_t>* out);
// The checks' hash: FNV-1a, 64 bits, as 16 hex digits.
std::string HashText(uint64_t hash);

}  // namespace rb::app
