/*
 * Starts the game as a child process with a private temporary folder, waits for it, and turns its
 * exit status, standard error and trace into a DriverResult. Play and the string form of Run only
 * prepare files and arguments; both end in the vector form of Run, which does the spawning. Runs
 * on one object share the folder: output files are overwritten, while the data folder stays, so
 * saves carry over to the next run. The rest works on parsed trace lines: TraceValue walks a path
 * and leaves bracketed steps to Pick, and JsonEqual falls back on JsonText for simple values.
 */
#include "support/DriverRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace fs = std::filesystem;

namespace rb::test {

platform::Json DriverResult::Snapshot(const std::string& label) const {
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
        if (it->Member("label").AsText() == label) return *it;
    return {};
}

DriverRun::DriverRun(const std::string& tag) : exe_(ROADBRAWL_EXE) {
    static std::atomic<int> count{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // objects within one program, giving names such as rb_home_4711_0.
    dir_ = fs::temp_directory_path() /
           ("rb_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
    // An earlier process with the same id may have left a folder of this name behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

DriverRun::~DriverRun() {
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string DriverRun::Path(const std::string& name) const { return (dir_ / name).string(); }

void DriverRun::Write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a child process reads it. Binary mode keeps the bytes as given.
    std::ofstream(Path(name), std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string DriverRun::Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

DriverResult DriverRun::Run(const std::vector<std::string>& given, const std::vector<std::string>& env,
                            bool dataDir) const {
    std::vector<std::string> args{exe_};
    args.insert(args.end(), given.begin(), given.end());
    std::string traceFile;
    bool hasDataDir = false;
    // Starts after the executable's name and stops before the last word, since an option there has
    // no value to follow it. If --trace is given twice, the later file is the one read back.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--trace") traceFile = args[i + 1];
        if (args[i] == "--data-dir") hasDataDir = true;
    }
    if (dataDir && !hasDataDir) {
        args.push_back("--data-dir");
        args.push_back(Path("data"));
    }
    // A trace left by an earlier run in this folder must not pass for this run's.
    const auto inFolder = [this](const std::string& file) {
        // The closing slash matters: without it, a file in the sibling folder rb_a_1_10 would
        // count as lying in rb_a_1_1.
        const std::string d = dir_.string() + "/";
        return file.compare(0, d.size(), d) == 0;
    };
    if (!traceFile.empty() && inFolder(traceFile)) fs::remove(traceFile);

    // These pointers lead into the strings of args, which must not change from here until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // "NAME=VALUE" adds or replaces a variable, a bare "NAME" removes it.
    std::vector<std::string> environment;
    // With env {"TZ=UTC0", "HOME"}, this adds TZ=UTC0, and the loop below then leaves out the
    // inherited TZ and HOME.
    for (const std::string& given : env)
        if (given.find('=') != std::string::npos) environment.push_back(given);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool named = false;
        // Whole names are compared, so naming TZ does not drop TZDIR.
        for (const std::string& given : env) named = named || given.substr(0, given.find('=')) == name;
        if (!named) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    const std::string out = Path("out.txt"), err = Path("err.txt");
    // Truncating keeps the output of an earlier, longer run from showing up after this one's.
    posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    DriverResult r;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so exe_ has to be a path to the file. On failure it
    // returns an error number, and status keeps its -1.
    const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    if (spawned != 0) {
        r.err = "could not start " + exe_;
        return r;
    }
    int raw = 0;
    // A signal can interrupt the wait before the child has ended, so it is tried again.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = Read("err.txt");
    // Only a regular file is read back: a run may be pointed at a device such as /dev/full.
    if (traceFile.empty() || !fs::is_regular_file(traceFile)) return r;

    std::ifstream in(traceFile);
    if (!in) r.traceError = "no trace file " + traceFile;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::string error;
        auto doc = platform::Json::Parse(line, &error);
        if (!doc) {
            // Reading stops at the first bad line; the lines parsed before it stay in the trace,
            // and the message gives the line number counted from 1.
            r.traceError = traceFile + ":" + std::to_string(lineNo) + ": " + error;
            break;
        }
        r.trace.push_back(*doc);
    }
    return r;
}

DriverResult DriverRun::Run(const std::string& args) const {
    std::vector<std::string> words;
    std::istringstream in(args);
    // Quotes have no meaning here, so an argument containing a space needs the vector form.
    for (std::string w; in >> w;) words.push_back(w);
    return Run(words);
}

DriverResult DriverRun::Play(const std::string& script, const PlayOptions& options) const {
    Write("script.txt", script);
    std::vector<std::string> args{"--headless", "--seed", std::to_string(options.seed), "--script", Path("script.txt"),
                                  "--trace", Path("trace.jsonl")};
    if (!options.config.empty()) {
        Write("config.json", options.config);
        args.push_back("--config");
        args.push_back(Path("config.json"));
    }
    // This is the folder Run passes as --data-dir by default; a --data-dir in extra would point
    // the game elsewhere. With empty prefs, a store left by an earlier run stays in place.
    if (!options.prefs.empty()) {
        fs::create_directories(dir_ / "data");
        Write("data/prefs.txt", options.prefs);
    }
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    return Run(args);
}

namespace {

// The element of an array picked by "N" or by a node path ("a/b", or "a/b/INDEX" for sounds),
// with "#K" for the K-th match (negative: from the end).
platform::Json Pick(const platform::Json& array, const std::string& selector) {
    const auto isNumber = [](const std::string& t, bool sign) {
        const size_t from = sign && !t.empty() && t[0] == '-' ? 1 : 0;
        return t.size() > from && t.find_first_not_of("0123456789", from) == std::string::npos;
    };
    // A selector of digits alone is a position in the array, never a path.
    if (isNumber(selector, false)) return array.Element(std::stoul(selector));
    std::string key = selector;
    long which = 0;
    const size_t hash = selector.rfind('#');
    if (hash != std::string::npos) {
        if (!isNumber(selector.substr(hash + 1), true)) return {};
        which = std::stol(selector.substr(hash + 1));
        key = selector.substr(0, hash);
    }
    std::vector<platform::Json> matches;
    for (size_t i = 0; i < array.Size(); ++i) {
        platform::Json e = array.Element(i);
        // Nodes match by their path; sounds match by node and index joined, so "player/0" is
        // source 0 of player.
        if (e.Member("path").AsText() == key ||
            (e.Has("node") && e.Has("index") &&
             e.Member("node").AsText() + "/" + std::to_string(e.Member("index").AsInt()) == key))
            matches.push_back(e);
    }
    const long n = static_cast<long>(matches.size());
    // Without "#K" the first match is taken. With three matches, #-1 becomes 2, the last, while
    // #-4 becomes -1 and yields a missing value.
    if (which < 0) which += n;
    if (which < 0 || which >= n) return {};
    return matches[static_cast<size_t>(which)];
}

// A whole number that a double holds exactly (coins, scores, counters): these compare exactly.
bool IsWhole(double x) { return std::fabs(x) < 9007199254740992.0 && std::floor(x) == x; }

void AppendString(const std::string& text, std::string* out) {
    *out += '"';
    // The cast to unsigned char below keeps UTF-8 bytes from 0x80 up out of the control range;
    // where char is signed they would be negative and get escaped.
    for (char c : text) {
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += c;
        } else if (c == '\n') {
            *out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            *out += buf;
        } else {
            *out += c;
        }
    }
    *out += '"';
}

void AppendText(const platform::Json& v, std::string* out) {
    if (v.IsMissing()) {
        *out += "missing";
    } else if (v.IsNull()) {
        *out += "null";
    } else if (v.IsBool()) {
        *out += v.AsBool() ? "true" : "false";
    } else if (v.IsNumber()) {
        char buf[32];
        if (IsWhole(v.AsDouble())) {
            std::snprintf(buf, sizeof buf, "%.0f", v.AsDouble());  // 100000000, not 1e+08
            *out += buf;
            return;
        }
        // Takes the first precision that reads back to the same double: 0.1 stops at 6 digits,
        // while a third needs 16. Seventeen digits are enough for every double, so the last try
        // succeeds.
        for (int digits = 6; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, v.AsDouble());
            if (std::strtod(buf, nullptr) == v.AsDouble()) break;
        }
        *out += buf;
    } else if (v.IsString()) {
        AppendString(v.AsText(), out);
    } else if (v.IsArray()) {
        *out += '[';
        for (size_t i = 0; i < v.Size(); ++i) {
            if (i) *out += ',';
            AppendText(v.Element(i), out);
        }
        *out += ']';
    } else {
        *out += '{';
        bool first = true;
        for (const std::string& k : v.Keys()) {
            if (!first) *out += ',';
            first = false;
            AppendString(k, out);
            *out += ':';
            AppendText(v.Member(k), out);
        }
        *out += '}';
    }
}

}  // namespace

// For "nodes[a/b].text" the steps are the member nodes, Pick with "a/b", the skipped dot, then the
// member text. Only "]" ends a selector, so it may contain dots. An empty path returns the object
// itself.
platform::Json TraceValue(const platform::Json& object, const std::string& path) {
    platform::Json v = object;
    size_t i = 0;
    while (i < path.size() && !v.IsMissing()) {
        if (path[i] == '.') {
            ++i;
            continue;
        }
        if (path[i] == '[') {
            const size_t end = path.find(']', i);
            if (end == std::string::npos) return {};
            v = Pick(v, path.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t end = path.find_first_of(".[", i);
        const std::string name = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        v = v.Member(name);
        i = end == std::string::npos ? path.size() : end;
    }
    return v;
}

std::string JsonText(const platform::Json& value) {
    std::string out;
    AppendText(value, &out);
    return out;
}

bool JsonEqual(const platform::Json& a, const platform::Json& b) {
    if (a.IsNumber() && b.IsNumber()) {
        const double x = a.AsDouble(), y = b.AsDouble();
        // A count is exact: 99999995 coins are not 99999985, whatever the relative difference.
        if (IsWhole(x) && IsWhole(y)) return x == y;
        // The absolute floor serves values near zero: 0 and 0.00005 are equal. Larger values use
        // the relative part, so 2000.5 and 2000.6 are equal too, with 0.2 allowed. A whole number
        // against a fraction also comes here.
        return std::fabs(x - y) <= std::max(1e-4, 1e-4 * std::max(std::fabs(x), std::fabs(y)));
    }
    // From here on both sides have the same type, so the branches below need to test only a.
    if (std::string(a.TypeName()) != b.TypeName()) return false;
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (size_t i = 0; i < a.Size(); ++i)
            if (!JsonEqual(a.Element(i), b.Element(i))) return false;
        return true;
    }
    if (a.IsObject()) {
        if (a.Keys() != b.Keys()) return false;
        for (const std::string& k : a.Keys())
            if (!JsonEqual(a.Member(k), b.Member(k))) return false;
        return true;
    }
    // Only simple values are left, and with equal types equal text means equal values.
    return JsonText(a) == JsonText(b);
}

}  // namespace rb::test
