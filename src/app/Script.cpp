#include "app/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/DriverHooks.h"

namespace rb::app {

namespace {

// Commands the driver runs itself, with their argument counts.
const std::map<std::string, int>& BuiltIns() {
    static const std::map<std::string, int> m = {
        {"down", 2}, {"up", 2}, {"move", 2}, {"down-on", 1}, {"up-on", 1}, {"tap", 1}, {"back", 0},
        {"tilt", 1}, {"snapshot", 1}, {"shot", 1}, {"quit", 0},
    };
    return m;
}

// Commands of the contract whose game side lives in a module that may not be built yet.
const std::map<std::string, std::vector<std::string>>& GameCommands() {
    static const std::map<std::string, std::vector<std::string>> m = {
        {"video", {"finished", "skipped", "failed", "unavailable"}},
        {"interstitial", {"loads", "fails"}},
        {"close-ad", {}},
        {"fetch-appdata", {}},
        {"house-ad", {}},
    };
    return m;
}

bool ParseNumber(const std::string& s, double* out) {
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || errno != 0 || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& file, const platform::DriverHooks& hooks, bool canShoot,
                 Script* out, std::string* error) {
    out->file = file;
    out->commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    auto fail = [&](const std::string& msg) {
        *error = file + ":" + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw = raw.substr(0, hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseNumber(w[0], &c.time) || c.time < 0) return fail("'" + w[0] + "' is not a time in seconds");
        if (c.time < lastTime) return fail("time " + w[0] + " goes back before the line above; keep times in order");
        lastTime = c.time;
        if (w.size() < 2) return fail("a command is missing after the time");
        c.name = w[1];
        c.args.assign(w.begin() + 2, w.end());
        auto builtIn = BuiltIns().find(c.name);
        const auto* hook = hooks.FindCommand(c.name);
        auto game = GameCommands().find(c.name);
        int want = -1;
        if (builtIn != BuiltIns().end()) {
            want = builtIn->second;
        } else if (hook) {
            want = hook->argCount;
        } else if (game != GameCommands().end()) {
            return fail("'" + c.name + "' is not available yet in this build");
        } else {
            return fail("unknown command '" + c.name + "'");
        }
        if (want >= 0 && static_cast<int>(c.args.size()) != want)
            return fail("'" + c.name + "' takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s"));
        if (game != GameCommands().end() && !game->second.empty() &&
            std::find(game->second.begin(), game->second.end(), c.args[0]) == game->second.end()) {
            std::string allowed;
            for (auto& a : game->second) allowed += (allowed.empty() ? "" : ", ") + a;
            return fail("'" + c.name + "' takes one of: " + allowed);
        }
        if (c.name == "down" || c.name == "up" || c.name == "move") {
            for (auto& a : c.args) {
                double d;
                if (!ParseNumber(a, &d) || d < 0 || d > 1) return fail("'" + a + "' is not a screen fraction from 0 to 1");
            }
        }
        if (c.name == "tilt") {
            double d;
            if (!ParseNumber(c.args[0], &d)) return fail("'" + c.args[0] + "' is not a number of g");
        }
        if (c.name == "shot" && !canShoot) return fail("'shot' is not available yet in this build (no offscreen renderer)");
        out->commands.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& path, const platform::DriverHooks& hooks, bool canShoot, Script* out,
                std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot open the script file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str(), path, hooks, canShoot, out, error);
}

}  // namespace rb::app
