// Plays a stored replay through the built roadbrawl executable and checks the values its
// NAME.expect file lists, or rewrites those values from the run (--refresh). See README.md.
//
//   replay_check tests/replays/frame_order.script
//   replay_check --refresh tests/replays/*.script
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace fs = std::filesystem;
using rb::test::DriverResult;

namespace {

// Every line of the .expect file gets one entry, in file order, so an entry's position plus one is
// its line number (Check counts on this) and Refresh can write the whole file back.
struct Line {
    std::string text;   // the line as read (kept for comments, blank lines and options)
    std::string label, field, value;  // an expectation; label empty for any other line
};

// What one run needs, built afresh for each script so that a seed or config does not carry over to
// the next replay.
struct Replay {
    fs::path script, expect;
    rb::test::PlayOptions options;
    std::vector<Line> lines;
};

// 2 means the tool could not do its job, while 1 means a replay failed; main returns it at once,
// so later scripts are not run.
int Fail(const std::string& message) {
    std::fprintf(stderr, "replay_check: %s\n", message.c_str());
    return 2;
}

// Reads NAME.expect beside the script: "@seed N", "@config JSON", "# ..." and
// "LABEL FIELD VALUE" lines (VALUE may be left off before a refresh).
bool ReadReplay(const fs::path& script, Replay* r, std::string* error) {
    r->script = script;
    r->expect = fs::path(script).replace_extension(".expect");
    std::ifstream in(r->expect);
    if (!fs::exists(script) || !in) {
        *error = "cannot read " + script.string() + " and " + r->expect.string() + "; a replay is both files";
        return false;
    }
    // NAME.prefs, when there is one, is the preferences store the run starts from.
    if (std::ifstream prefs{fs::path(script).replace_extension(".prefs"), std::ios::binary}) {
        // Reached only when the .prefs file opened; otherwise options.prefs keeps its default. An
        // empty file makes the insertion below fail, but str() still gives an empty string.
        std::stringstream text;
        text << prefs.rdbuf();
        r->options.prefs = text.str();
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        const std::string where = r->expect.string() + ":" + std::to_string(number) + ": ";
        Line line{text, "", "", ""};
        std::istringstream words(text);
        std::string first;
        words >> first;
        // A blank line leaves first empty, so that test must come before first[0]. Blank lines and
        // comments do nothing here but are still stored below, with an empty label.
        if (first.empty() || first[0] == '#') {
        } else if (first == "@seed") {
            // Read into a type wider than 32 bits so that values outside the range can be seen and
            // refused before the cast: -1 and 4294967296 both stop here.
            long long seed = -1;
            if (!(words >> seed) || seed < 0 || seed > 4294967295LL) {
                *error = where + "'@seed' takes a number from 0 to 4294967295";
                return false;
            }
            r->options.seed = static_cast<unsigned>(seed);
        } else if (first == "@config") {
            // The rest of the line is taken whole, because JSON may contain spaces.
            std::getline(words >> std::ws, r->options.config);
            if (!platform::Json::Check(r->options.config, error)) {
                *error = where + "'@config' is not JSON: " + *error;
                return false;
            }
        } else if (first[0] == '@') {
            *error = where + "unknown option '" + first + "' (there are @seed and @config)";
            return false;
        } else {
            // Label and field end at white space, the value at the end of the line: "end
            // params.score 120" gives "end", "params.score" and "120".
            line.label = first;
            if (!(words >> line.field)) {
                *error = where + "an expectation is LABEL FIELD VALUE; the field is missing";
                return false;
            }
            // With nothing after the field the value stays empty, which is allowed here: Refresh
            // fills it in and Check counts it as a failure. A value that is present must parse,
            // since Check dereferences the parse result untested.
            std::getline(words >> std::ws, line.value);
            if (!line.value.empty() && !platform::Json::Check(line.value, error)) {
                *error = where + "the value is not JSON: " + *error;
                return false;
            }
        }
        r->lines.push_back(line);
    }
    return true;
}

// 0 when every expectation holds, 1 when one does not.
int Check(const Replay& r, const DriverResult& run) {
    int failures = 0;
    int number = 0;
    for (const Line& line : r.lines) {
        // Counted before the skip below, so that comments and options keep the reported line
        // numbers right.
        ++number;
        if (line.label.empty()) continue;
        const std::string where = r.expect.string() + ":" + std::to_string(number) + ": ";
        platform::Json snap = run.Snapshot(line.label);
        // A missing snapshot is a failure, not a skip; otherwise a run that never reached the
        // label would pass. The loop goes on, so one run reports every mismatch.
        if (snap.IsMissing()) {
            std::fprintf(stderr, "%sthe trace has no snapshot '%s'\n", where.c_str(), line.label.c_str());
            ++failures;
            continue;
        }
        platform::Json got = rb::test::TraceValue(snap, line.field);
        if (line.value.empty()) {
            std::fprintf(stderr, "%s%s %s has no expected value (got %s); run replay_check --refresh\n", where.c_str(),
                         line.label.c_str(), line.field.c_str(), rb::test::JsonText(got).c_str());
            ++failures;
            continue;
        }
        // Cannot be empty: ReadReplay has checked this text and the empty value was handled above.
        platform::Json want = *platform::Json::Parse(line.value, nullptr);
        // Compared as JSON values, not as text, so 1 and 1.0 match.
        if (!rb::test::JsonEqual(got, want)) {
            std::fprintf(stderr, "%sat '%s' %s: expected %s, got %s\n", where.c_str(), line.label.c_str(),
                         line.field.c_str(), line.value.c_str(), rb::test::JsonText(got).c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

// Writes each expectation's value from the run; 1 when a label is not in the trace.
int Refresh(const Replay& r, const DriverResult& run) {
    int status = 0;
    // The new file is built in memory first, as r.expect is both the source of these lines and the
    // file replaced at the end.
    std::string out;
    for (const Line& line : r.lines) {
        if (line.label.empty()) {
            out += line.text + "\n";
            continue;
        }
        platform::Json snap = run.Snapshot(line.label);
        if (snap.IsMissing()) {
            std::fprintf(stderr, "%s: the trace has no snapshot '%s'; line kept as it was\n", r.expect.string().c_str(),
                         line.label.c_str());
            // The old line stays, so a label the run did not reach loses nothing; the other lines
            // are still refreshed, and the status tells the caller.
            out += line.text + "\n";
            status = 1;
            continue;
        }
        out += line.label + " " + line.field + " " + rb::test::JsonText(rb::test::TraceValue(snap, line.field)) + "\n";
    }
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the message below.
    std::ofstream(r.expect, std::ios::binary) << out;
    std::fprintf(stderr, "replay_check: refreshed %s\n", r.expect.string().c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool refresh = false;
    std::vector<fs::path> scripts;
    // All arguments are read before any replay runs, so --refresh applies to every script wherever
    // it stands.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--refresh") refresh = true;
        else if (a.rfind("--", 0) == 0) return Fail("unknown option '" + a + "'; usage: replay_check [--refresh] NAME.script...");
        else scripts.emplace_back(a);
    }
    if (scripts.empty()) return Fail("usage: replay_check [--refresh] NAME.script...");

    int status = 0;
    for (const fs::path& script : scripts) {
        Replay r;
        std::string error;
        if (!ReadReplay(script, &r, &error)) return Fail(error);
        // The run is named after the script without folder or extension:
        // tests/replays/frame_order.script gives "replay_frame_order".
        rb::test::DriverRun run("replay_" + script.stem().string());
        std::ifstream in(script, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const DriverResult result = run.Play(text.str(), r.options);
        // A run that failed or left an unreadable trace is neither checked nor refreshed, so it
        // cannot overwrite good expectations. The remaining scripts still run.
        if (result.status != 0 || !result.traceError.empty()) {
            std::fprintf(stderr, "%s: roadbrawl exited with %d %s\n%s", script.string().c_str(), result.status,
                         result.traceError.c_str(), result.err.c_str());
            status = 1;
            continue;
        }
        const int one = refresh ? Refresh(r, result) : Check(r, result);
        // One failure marks the whole batch, and a later success does not clear it.
        if (one != 0) status = 1;
    }
    return status;
}
