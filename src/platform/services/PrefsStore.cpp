#include "platform/services/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace platform {

std::optional<int> MemoryPrefsStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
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

std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string FilePrefsStore::Encode(const std::map<std::string, Value>& values) {
    std::ostringstream out;
    out << kHeader << "\n";
    for (auto& [k, v] : values) {
        if (std::holds_alternative<int>(v)) out << "i " << Escape(k) << " " << std::get<int>(v) << "\n";
        else out << "t " << Escape(k) << " " << Escape(std::get<std::string>(v)) << "\n";
    }
    out << "end " << values.size() << "\n";
    return out.str();
}

bool FilePrefsStore::Decode(const std::string& text, std::map<std::string, Value>* out) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    std::map<std::string, Value> values;
    while (std::getline(in, line)) {
        if (line.rfind("end ", 0) == 0) {
            // The count line closes the file; anything short of it is a torn write.
            if (std::to_string(values.size()) != line.substr(4)) return false;
            *out = std::move(values);
            return true;
        }
        // "K KEY VALUE": the kind, then a key and a value that may both be empty ("t  ").
        if (line.size() < 3 || line[1] != ' ') return false;
        size_t sp = line.find(' ', 2);
        if (sp == std::string::npos) return false;
        std::string key, rest = line.substr(sp + 1);
        if (!Unescape(line.substr(2, sp - 2), &key)) return false;
        if (line[0] == 'i') {
            errno = 0;
            char* end = nullptr;
            long v = std::strtol(rest.c_str(), &end, 10);
            if (rest.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
            values[key] = static_cast<int>(v);
        } else if (line[0] == 't') {
            std::string val;
            if (!Unescape(rest, &val)) return false;
            values[key] = val;
        } else {
            return false;
        }
    }
    return false;
}

FilePrefsStore::FilePrefsStore(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;   // first start: no file yet
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    if (Decode(ss.str(), &values_)) return;
    std::string aside = path_ + ".unreadable-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    if (std::rename(path_.c_str(), aside.c_str()) == 0)
        Log::Error("preferences " + path_ + " could not be read; moved it aside to " + aside + " and started empty");
    else
        Log::Error("preferences " + path_ + " could not be read and could not be moved aside (" +
                   std::strerror(errno) + "); starting empty");
    values_.clear();
}

bool FilePrefsStore::Flush() {
    if (!dirty_) return true;
    std::string data = Encode(values_);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](const char* what) {
        Log::Error(std::string("could not save preferences to ") + path_ + ": " + what + " failed (" + std::strerror(errno) +
                   "); the values are kept and saved again at the next change");
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    if (fd < 0) return fail("creating the temporary file");
    if (!WriteAll(fd, data)) return fail("writing");
    if (::fsync(fd) != 0) return fail("fsync");
    if (::close(fd) != 0) { fd = -1; return fail("closing"); }
    fd = -1;
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) return fail("renaming");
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
