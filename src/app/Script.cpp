#include "app/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ScriptCommands.h"
#include "app/TextNumbers.h"
#include "platform/core/DriverHooks.h"

namespace rb::app {

namespace {

// "'NAME' takes one of: a, b" for one argument; each further argument adds ", then one of: c, d".
std::string WordsMessage(const std::string& name, const platform::DriverHooks::ArgWords& words) {
    std::string msg = "'" + name + "' takes ";
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) msg += ", then ";
        if (words[i].empty()) {
            msg += "any word";
            continue;
        }
        msg += "one of: ";
        for (size_t k = 0; k < words[i].size(); ++k) msg += (k ? ", " : "") + words[i][k];
    }
    return msg;
}

// An empty word list accepts anything at its position. Only positions present in both lists are
// compared, so a wrong number of arguments is left to the count check in ParseScript.
bool WordsMatch(const std::vector<std::string>& args, const platform::DriverHooks::ArgWords& words) {
    for (size_t i = 0; i < words.size() && i < args.size(); ++i)
        if (!words[i].empty() && std::find(words[i].begin(), words[i].end(), args[i]) == words[i].end()) return false;
    return true;
}

// More would be a typing error (an hour of frames is 216000).
constexpr long kMaxRepeats = 100000;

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
        // "TIME repeat N EVERY COMMAND ARGS": the command N times, EVERY seconds apart.
        long repeats = 1;
        double every = 0;
        size_t first = 1;
        if (w[1] == "repeat") {
            double n = 0;
            if (w.size() < 5) return fail("'repeat' takes a count, the seconds between, then the command");
            if (!ParseNumber(w[2], &n) || n < 1 || n > kMaxRepeats || n != std::floor(n))
                return fail("'" + w[2] + "' is not a count of repeats from 1 to " + std::to_string(kMaxRepeats));
            if (!ParseNumber(w[3], &every) || every <= 0) return fail("'" + w[3] + "' is not a number of seconds above 0");
            if (w[4] == "repeat") return fail("'repeat' repeats one command, not another repeat");
            repeats = static_cast<long>(n);
            first = 4;
        }
        c.name = w[first];
        c.args.assign(w.begin() + static_cast<long>(first) + 1, w.end());
        const DriverCommand* own = FindDriverCommand(c.name);
        const platform::DriverHooks::CommandSlot* hook = own ? nullptr : hooks.FindCommand(c.name);
        if (!own && !hook) return fail("unknown command '" + c.name + "'");
        const int want = own ? own->argCount : hook->argCount;
        if (want >= 0 && static_cast<int>(c.args.size()) != want)
            return fail("'" + c.name + "' takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s"));
        if (hook && !WordsMatch(c.args, hook->words)) return fail(WordsMessage(c.name, hook->words));
        std::string msg;
        if (own && own->check && !own->check(c, canShoot, &msg)) return fail(msg);
        for (long k = 0; k < repeats; ++k) {
            ScriptCommand copy = c;
            copy.time = c.time + static_cast<double>(k) * every;
            out->commands.push_back(std::move(copy));
        }
    }
    // Repeats run on past later lines: every command in time order, those due together in file order.
    std::stable_sort(out->commands.begin(), out->commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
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
