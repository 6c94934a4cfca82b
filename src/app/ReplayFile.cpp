#include "app/ReplayFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/FrameInput.h"
#include "app/TextNumbers.h"
#include "platform/base/JsonWriter.h"
#include "platform/services/Json.h"

namespace rb::app {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Splits a line into words; a word that starts with a quote runs to its closing quote (a JSON
// string literal, escapes included). False when a quote is not closed.
bool SplitWords(const std::string& line, std::vector<std::string>* out) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        size_t start = i;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            if (i >= line.size()) return false;
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        }
        out->push_back(line.substr(start, i - start));
    }
    return true;
}

bool Unquote(const std::string& word, std::string* out) {
    if (word.size() < 2 || word.front() != '"') return false;
    std::optional<platform::Json> j = platform::Json::Parse(word, nullptr);
    if (!j || !j->IsString()) return false;
    *out = j->AsText();
    return true;
}

// The rest of the line after its first word (raw JSON of a check's digest or the final state).
std::string RestAfter(const std::string& line, size_t words) {
    size_t i = 0;
    for (size_t k = 0; k < words; ++k) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    std::string rest = line.substr(i);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    return rest;
}

// "view W H" or "v W H", optionally followed by the safe-area insets T R B L.
bool ReadView(const std::vector<std::string>& w, int* width, int* height, platform::SafeInsets* safeArea) {
    long v[6] = {0, 0, 0, 0, 0, 0};
    if (w.size() != 3 && w.size() != 7) return false;
    for (size_t k = 1; k < w.size(); ++k)
        if (!ParseWhole(w[k], k <= 2 ? 1 : 0, 16384, &v[k - 1])) return false;
    *width = static_cast<int>(v[0]);
    *height = static_cast<int>(v[1]);
    *safeArea = {static_cast<int>(v[2]), static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5])};
    return true;
}

}  // namespace

std::string QuoteText(const std::string& text) { return platform::JsonEscape(text); }

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

bool FromBase64(const std::string& text, std::vector<std::uint8_t>* out) {
    out->clear();
    if (text.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad || (v[k] = value(c)) < 0) return false;
        }
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out->push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out->push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out->push_back(static_cast<std::uint8_t>(n));
    }
    return true;
}

std::string HashText(uint64_t hash) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

bool ParseReplay(const std::string& text, const std::string& file, Replay* out, std::string* error) {
    *out = Replay{};
    out->file = file;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        *error = file + ":" + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    // The header, in this order.
    const char* const header[] = {"build", "seed", "view", "config", "prefs"};
    size_t headerDone = 0;
    bool magicSeen = false, ended = false;
    long frames = 0, lastCheck = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> w;
        if (!SplitWords(line, &w)) return fail("a quoted text is not closed");
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (!magicSeen) {
            long format = 0;
            if (key != kReplayMagic || w.size() != 2 || !ParseWhole(w[1], 1, 1000000, &format))
                return fail(std::string("not a replay file: expected '") + kReplayMagic + " " +
                            std::to_string(kReplayFormat) + "' on the first line");
            if (format != kReplayFormat)
                return fail("replay format " + w[1] + " is not the format this build reads (" +
                            std::to_string(kReplayFormat) + ")");
            magicSeen = true;
            continue;
        }
        if (ended) return fail("a line after the end of the recording ('e' or 'cut'), which ends the file");
        if (headerDone < std::size(header)) {
            if (key != header[headerDone])
                return fail(std::string("expected the header line '") + header[headerDone] + " ...', got '" + key + "'");
            ++headerDone;
            if (key == "build") {
                if (w.size() != 2 || !Unquote(w[1], &out->build)) return fail("'build' takes the quoted build version");
            } else if (key == "seed") {
                long long seed = 0;
                if (w.size() != 2 || !ParseWhole(w[1], 0, 0xffffffffLL, &seed))
                    return fail("'seed' takes a whole number from 0 to 4294967295");
                out->seed = static_cast<uint32_t>(seed);
            } else if (key == "view") {
                if (!ReadView(w, &out->viewWidth, &out->viewHeight, &out->safeArea))
                    return fail("'view' takes the width and height in pixels, 1 to 16384, and optionally the safe-area "
                                "insets top, right, bottom, left in pixels");
            } else {
                std::string value;
                if (w.size() == 2 && w[1] == "none") continue;
                if (w.size() != 2 || !Unquote(w[1], &value)) return fail("'" + key + "' takes a quoted text or none");
                (key == "config" ? out->config : out->prefs) = value;
            }
            continue;
        }
        ReplayItem item;
        item.line = lineNo;
        if (key == "i") {
            item.kind = ReplayItem::Kind::Input;
            if (w.size() < 2) return fail("'i' takes one or more input fields NAME=VALUE");
            platform::InputState probe;
            for (size_t k = 1; k < w.size(); ++k) {
                const size_t eq = w[k].find('=');
                if (eq == std::string::npos) return fail("'" + w[k] + "' is not an input field NAME=VALUE");
                std::string name = w[k].substr(0, eq), value = w[k].substr(eq + 1), msg;
                if (!ReadInputField(name, value, &probe, &msg)) return fail(msg);
                item.fields.emplace_back(std::move(name), std::move(value));
            }
        } else if (key == "p") {
            item.kind = ReplayItem::Kind::Pause;
            if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return fail("'p' takes 1 (paused) or 0 (resumed)");
            item.paused = w[1] == "1";
        } else if (key == "v") {
            item.kind = ReplayItem::Kind::View;
            if (!ReadView(w, &item.width, &item.height, &item.safeArea))
                return fail("'v' takes the width and height in pixels, 1 to 16384, and optionally the safe-area insets "
                            "top, right, bottom, left in pixels");
        } else if (key == "c") {
            item.kind = ReplayItem::Kind::Command;
            if (w.size() < 2) return fail("'c' takes a command name and its arguments");
            for (size_t k = 1; k < w.size(); ++k) item.fields.emplace_back(w[k], "");
        } else if (key == "n") {
            item.kind = ReplayItem::Kind::Frames;
            double dt = 0;
            if (w.size() < 2 || w.size() > 3 || !ParseWhole(w[1], 1, 2000000000L, &item.count))
                return fail("'n' takes a number of frames, 1 or more, and optionally their time step");
            if (w.size() == 3) {
                if (!ParseNumber(w[2], &dt) || dt < 0 || dt > 1) return fail("'" + w[2] + "' is not a time step in seconds");
                item.dt = dt;
            }
            frames += item.count;
        } else if (key == "k") {
            item.kind = ReplayItem::Kind::Check;
            if (w.size() < 3 || !ParseWhole(w[1], 1, 2000000000L, &item.frame) || w[2].size() != 16)
                return fail("'k' takes the frame and the state's hash (16 hex digits)");
            if (item.frame != frames) return fail("a check of frame " + w[1] + " after frame " + std::to_string(frames));
            if (item.frame <= lastCheck) return fail("two checks of frame " + w[1]);
            lastCheck = item.frame;
            item.hash = w[2];
            if (w.size() > 3) {
                std::string digest = RestAfter(line, 3), msg;
                if (!platform::Json::Check(digest, &msg)) return fail("the check's sections are not JSON: " + msg);
                item.digest = std::move(digest);
            }
        } else if (key == "h") {
            ReplayHttpAnswer a;
            a.line = lineNo;
            long id = 0, status = 0;
            std::string body;
            if (w.size() != 7 || !ParseWhole(w[1], 1, 2000000000L, &id) ||
                !(w[2] == "start" || ParseWhole(w[2], 0, 2000000000L, &a.frame)) || !Unquote(w[3], &a.url) ||
                !ParseWhole(w[4], 0, 999, &status) || !Unquote(w[5], &a.error) ||
                !(w[6] == "-" || FromBase64(w[6], &a.body)))
                return fail("'h' takes: request, frame (or start), quoted URL, status, quoted error, base64 body (or -)");
            if (w[2] == "start") a.frame = -1;
            a.status = static_cast<int>(status);
            if (!out->http.emplace(static_cast<int>(id), std::move(a)).second)
                return fail("request " + w[1] + " is answered twice");
            continue;
        } else if (key == "full") {
            out->full = true;
            ended = true;
            continue;
        } else if (key == "cut") {
            out->cut = true;
            ended = true;
            continue;
        } else if (key == "e") {
            std::string state = RestAfter(line, 1), msg;
            if (!platform::Json::Check(state, &msg)) return fail("the final state is not JSON: " + msg);
            out->endState = std::move(state);
            ended = true;
            continue;
        } else {
            return fail("unknown line '" + key + "'; expected one of i, p, v, c, n, k, h, full, cut, e");
        }
        out->items.push_back(std::move(item));
    }
    if (!magicSeen) return fail(std::string("the file is empty; expected '") + kReplayMagic + "' on the first line");
    if (headerDone < std::size(header))
        return fail(std::string("the file ends in its header; expected '") + header[headerDone] + " ...'");
    if (!ended) return fail("the file ends before the final state ('e ...'): it was cut short or damaged");
    out->frames = frames;
    return true;
}

bool ReadReplayFile(const std::string& path, Replay* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open the replay file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseReplay(ss.str(), path, out, error);
}

}  // namespace rb::app
