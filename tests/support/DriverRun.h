#pragma once
// Runs the built roadbrawl executable in a fresh temporary folder and reads back its trace.
// Every test that drives the real executable goes through here.
//
//   rb::test::DriverRun run("home");                   // a new folder, removed with the object
//   DriverResult r = run.Play("0.5 tap startBt\n1.5 snapshot race\n1.6 quit\n");
//   ASSERT_EQ(r.status, 0) << r.err;
//   platform::Json race = r.Snapshot("race");          // missing when no such label
//   EXPECT_EQ(race.Member("scene").AsInt(), 1);
//   EXPECT_TRUE(rb::test::TraceValue(race, "nodes[pauseLayer/continueBt].active").AsBool());
//
// Run() passes the arguments as they are (no shell), adding --data-dir inside the folder unless
// they name one; Play() writes the script (and a --config file when given) and runs it headless
// with a trace.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Json.h"

namespace rb::test {

struct DriverResult {
    int status = -1;           // the exit status; -1 when it did not exit normally
    std::string err;           // standard error
    std::vector<platform::Json> trace;  // the trace lines, parsed, in order
    std::string traceError;    // what was wrong with the trace file, if anything
    // The last trace line with this label; a missing value when there is none.
    platform::Json Snapshot(const std::string& label) const;
};

struct PlayOptions {
    unsigned seed = 1;
    std::string config;        // JSON text for --config; none when empty
    std::string prefs;         // the preferences store (prefs.txt) the run starts from; none when empty
    std::vector<std::string> extra;  // further arguments
};

class DriverRun {
public:
    explicit DriverRun(const std::string& tag);
    ~DriverRun();
    DriverRun(const DriverRun&) = delete;
    DriverRun& operator=(const DriverRun&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;
    std::string Read(const std::string& name) const;

    // Runs the executable with these arguments; reads the trace when one of them is --trace FILE.
    // env adds or replaces environment variables ("NAME=VALUE") or removes one ("NAME"); dataDir
    // false leaves --data-dir off, for runs that test where the saves go by default.
    DriverResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                     bool dataDir = true) const;
    // The same with the arguments split at spaces, for short literal command lines.
    DriverResult Run(const std::string& args) const;
    // Runs a script headless with --seed and a trace (and --config when options give one).
    DriverResult Play(const std::string& script, const PlayOptions& options = {}) const;
    // Later runs start this copy of the game instead of the built one (one copied away from its
    // modules, say).
    void UseExecutable(const std::filesystem::path& exe) { exe_ = exe.string(); }
    const std::string& executable() const { return exe_; }

private:
    std::filesystem::path dir_;
    std::string exe_;   // the built game unless UseExecutable named another
};

// A value inside a trace object by a path of member names joined by "."; an array element is
// chosen by "[N]" or, for nodes and sounds, by the node's path: "nodes[pauseLayer/scoreText].text",
// "sounds[player/0].playing" (the node's path, then the source's index), "params.score". Where
// clones share a path, "#K" picks the K-th of them, from the end when negative:
// "nodes[carNormalA#-1].x" is the newest carNormalA.
// Missing when any step is not there.
platform::Json TraceValue(const platform::Json& object, const std::string& path);

// Compact JSON text of a value ("missing" for a missing one); whole numbers in plain decimal,
// others as the shortest form that reads back to the same double.
std::string JsonText(const platform::Json& value);

// Equal as JSON values; two whole numbers exactly, other numbers within a small tolerance (1e-4
// of the larger, at least 1e-4), so one build's float printing does not matter but every real
// change does.
bool JsonEqual(const platform::Json& a, const platform::Json& b);

}  // namespace rb::test
