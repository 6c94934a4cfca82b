/*
 * Turns a map of integers and texts into line-based text and back, and replaces the file on disk
 * as a whole. On opening, the constructor clears a leftover temporary file, reads the text and
 * lets Decode fill values_; a damaged file is first copied aside and then rewritten through Flush.
 * The inherited setters only change the map and raise dirty_; Flush encodes the whole map, swaps
 * it in by rename and clears dirty_ only once that has succeeded. When the old contents could not
 * be kept elsewhere, savesEnabled_ is turned off and Flush refuses to write.
 */
#include "platform/services/PrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"

namespace platform {

std::optional<int> MemoryPrefsStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    // std::get throws on the wrong alternative, so a key stored as a text has to count as absent
    // here.
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

std::optional<std::string> MemoryPrefsStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

namespace {

constexpr const char* kHeader = "roadbrawl-prefs 1";
constexpr size_t kProblemsLogged = 10;

// Percent-encodes bytes up to the space, '%' and 0x7f, so no blank or line break inside a key or
// text can split an entry: "a b%" becomes "a%20b%25". The loop variable is unsigned because UTF-8
// bytes in a signed char would be negative and land in the escaped branch.
std::string Escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses Escape and accepts only the upper-case hex digits it writes, so "%2f" fails. After a
// false return, out holds just the part decoded so far.
bool Unescape(const std::string& s, std::string* out) {
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            *out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;   // a cut-off escape
        int hi = val(s[i + 1]), lo = val(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// One "i KEY NUMBER" or "t KEY TEXT" line into values; what is wrong with it otherwise.
std::string ParseEntry(const std::string& line, std::map<std::string, std::variant<int, std::string>>& values) {
    // "K KEY VALUE": the kind, then a key and a value that may both be empty ("t  ").
    if (line.size() < 3 || line[1] != ' ' || (line[0] != 'i' && line[0] != 't')) return "not a store entry";
    // Escape leaves no blank in a key, so the first one from index 2 ends it. In "t  " that blank
    // is at index 2 itself, which gives an empty key and an empty text.
    size_t sp = line.find(' ', 2);
    if (sp == std::string::npos) return "an entry without a value";
    std::string key, rest = line.substr(sp + 1);
    if (!Unescape(line.substr(2, sp - 2), &key)) return "a damaged key";
    if (line[0] == 'i') {
        int v = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
        if (ec == std::errc::result_out_of_range) return "the integer under '" + Escape(key) + "' is out of range";
        // from_chars stops at the first character that does not fit: "12x" yields 12 with end
        // before the 'x', and only the comparison of end rejects it.
        if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty())
            return "the value under '" + Escape(key) + "' is not a whole number";
        values[key] = v;
    } else {
        std::string val;
        if (!Unescape(rest, &val)) return "the text under '" + Escape(key) + "' is damaged";
        values[key] = std::move(val);
    }
    return {};
}

// A single write may take only part of the data, so the loop continues from done. On false, errno
// still holds the reason for the caller's message.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The folder to fsync after a rename: "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Missing is a plain first start; Unreadable means there are contents to protect before a save may
// replace them.
enum class ReadResult { Missing, Unreadable, Read };

ReadResult ReadWhole(const std::string& path, std::string* out, int* err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            ::close(fd);
            return ReadResult::Unreadable;
        }
        out->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

// A name beside path that no other set-aside file has: PATH.KIND-<UTC time to the nanosecond>-<pid>.
std::string AsideName(const std::string& path, const char* kind) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char stamp[48];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    char nanos[16];
    std::snprintf(nanos, sizeof nanos, ".%09ldZ", static_cast<long>(now.tv_nsec));
    std::string base = path + "." + kind + "-" + stamp + nanos + "-" + std::to_string(::getpid());
    // Tries the plain name, then the suffixes -1 to -999. An empty result means no free name was
    // found, which the constructor treats like a failed move or copy.
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}

std::string TempName(const std::string& path) { return path + ".tmp"; }

// A new temporary file: never an existing file, never through a link someone planted there.
int OpenTemp(const std::string& tmp) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) {
        Log::Warning("preferences: removed an unexpected " + tmp + " before saving");
        fd = ::open(tmp.c_str(), flags, 0644);
    }
    return fd;
}

std::string Describe(const std::vector<std::string>& problems) {
    std::string out;
    // Keeps the log line short for a badly damaged file: of 12 problems, ten are listed, followed
    // by "; and 2 more".
    for (size_t i = 0; i < problems.size() && i < kProblemsLogged; ++i) out += (i ? "; " : "") + problems[i];
    if (problems.size() > kProblemsLogged) out += "; and " + std::to_string(problems.size() - kProblemsLogged) + " more";
    return out;
}

}  // namespace

// The map is sorted, so equal stores encode to equal bytes. With lives = 3 and name = "A B" the
// lines after the header are "i lives 3", "t name A%20B" and "end 2".
std::string FilePrefsStore::Encode(const std::map<std::string, Value>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (auto& [k, v] : values) {
        if (std::holds_alternative<int>(v)) out += "i " + Escape(k) + " " + std::to_string(std::get<int>(v)) + "\n";
        else out += "t " + Escape(k) + " " + Escape(std::get<std::string>(v)) + "\n";
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

// Carries on after damage, so a bad line costs only itself. out is replaced whatever the result,
// and of two valid lines with the same key the later one wins.
bool FilePrefsStore::Decode(const std::string& text, std::map<std::string, Value>* out,
                            std::vector<std::string>* problems) {
    std::vector<std::string> found;
    auto problem = [&](size_t lineNo, const std::string& what) {
        found.push_back("line " + std::to_string(lineNo) + ": " + what);
    };
    std::map<std::string, Value> values;
    size_t entryLines = 0, lineNo = 0, pos = 0;
    bool header = false, closed = false;
    while (pos < text.size()) {
        ++lineNo;
        size_t nl = text.find('\n', pos);
        // A last line without its line break is dropped unparsed, because a shortened value such
        // as "i coins 12" from "i coins 1250" would look valid.
        if (nl == std::string::npos) {
            problem(lineNo, "cut off before its end");
            break;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Escape writes a real carriage return as %0D, so one at the end of a line cannot belong
        // to a value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1 && line == kHeader) {
            header = true;
            continue;
        }
        if (line.empty()) continue;
        if (closed) problem(lineNo, "after the closing line");
        if (line.rfind("end ", 0) == 0) {
            // The count line closes the file; a count short of the lines read is a torn write.
            if (closed) continue;
            closed = true;
            if (std::to_string(entryLines) != line.substr(4))
                problem(lineNo, "the closing line counts " + Escape(line.substr(4)) + " entries, but " +
                                    std::to_string(entryLines) + " came before it");
            continue;
        }
        // Lines that fail to parse count too, so a skipped line does not also show up as a wrong
        // closing count.
        ++entryLines;
        if (std::string what = ParseEntry(line, values); !what.empty()) problem(lineNo, what + " (skipped)");
    }
    if (!header) found.insert(found.begin(), "line 1: the store's header is missing");
    if (!closed) problem(lineNo + 1, "the closing line is missing (the file ends early)");
    *out = std::move(values);
    bool whole = found.empty();
    if (problems) *problems = std::move(found);
    return whole;
}

FilePrefsStore::FilePrefsStore(std::string path) : path_(std::move(path)) {
    // A save killed between creating its temporary file and renaming it leaves the file behind.
    std::string tmp = TempName(path_);
    // lstat and unlink act on a link itself, not on its target; a directory of that name is left
    // alone.
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(tmp.c_str()) == 0)
        Log::Info("preferences: removed " + tmp + ", left by an interrupted save");

    std::string text;
    int err = 0;
    switch (ReadWhole(path_, &text, &err)) {
        case ReadResult::Missing: return;   // first start: no file yet
        case ReadResult::Unreadable: {
            std::string aside = AsideName(path_, "unreadable");
            if (!aside.empty() && std::rename(path_.c_str(), aside.c_str()) == 0) {
                Log::Error("preferences " + path_ + " exist but could not be read (" + std::strerror(err) +
                           "); moved it aside to " + aside + " and started with first-start values");
                return;
            }
            int moveErr = errno;
            savesEnabled_ = false;
            Log::Error("preferences " + path_ + " exist but could not be read (" + std::strerror(err) +
                       ") and could not be moved aside (" + std::strerror(moveErr) +
                       "); playing on first-start values and saving nothing, so the file is never written over. "
                       "Fix its permissions (or the disk) and restart the game");
            return;
        }
        case ReadResult::Read: break;
    }
    std::vector<std::string> problems;
    // An undamaged store leaves dirty_ false, so opening it does not rewrite the file.
    if (Decode(text, &values_, &problems)) return;

    // Damaged: keep what was valid, keep the damaged file as it was, and write the store back whole.
    std::string copy = AsideName(path_, "damaged");
    int fd = copy.empty() ? -1 : ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool copied = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    int copyErr = errno;
    if (fd >= 0 && ::close(fd) != 0 && copied) {
        copied = false;
        copyErr = errno;
    }
    if (!copied) {
        if (fd >= 0) ::unlink(copy.c_str());
        savesEnabled_ = false;
        Log::Error("preferences " + path_ + " are damaged (" + Describe(problems) +
                   "); every valid line is used, but no copy of the file could be kept (" + std::strerror(copyErr) +
                   "), so nothing is saved and the file stays as it is");
        return;
    }
    Log::Warning("preferences " + path_ + " are damaged; every valid line is used and these were skipped: " +
                 Describe(problems) + ". The damaged file is kept as " + copy);
    // Reached only once the copy is written, synced and closed, since Flush now replaces the
    // damaged original. Without dirty_ set, Flush would return at once.
    dirty_ = true;
    Flush();
}

bool FilePrefsStore::Flush() {
    if (!dirty_) return true;
    if (!savesEnabled_) return false;   // said once, when the store opened
    std::string data = Encode(values_);
    std::string tmp = TempName(path_);
    int fd = OpenTemp(tmp);
    bool created = fd >= 0;
    auto fail = [&](const char* what) {
        // errno is read first because close and unlink may change it. dirty_ stays true on this
        // path, which is what makes a later flush try again.
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (created) ::unlink(tmp.c_str());   // only a file this flush made
        Log::Error(std::string("could not save preferences to ") + path_ + ": " + what + " failed (" + std::strerror(err) +
                   "); the values are kept and saved again at the next change");
        return false;
    };
    if (fd < 0) return fail("creating the temporary file");
    if (!WriteAll(fd, data)) return fail("writing");
    // The data must be on disk before the rename; otherwise a crash could leave the final name
    // pointing at an incomplete file.
    if (::fsync(fd) != 0) return fail("fsync");
    int closed = ::close(fd);
    // Stops fail from closing the descriptor a second time, while created still has it remove the
    // temporary file.
    fd = -1;
    if (closed != 0) return fail("closing");
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) return fail("renaming");
    // Syncing the folder makes the rename itself durable. A folder that cannot be opened does not
    // fail the save, as the new file is already in place.
    int dir = ::open(Folder(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    dirty_ = false;
    ++flushes_;
    return true;
}

}  // namespace platform
