#include "app/AssetLocation.h"

#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rb::app {

namespace {

namespace fs = std::filesystem;

// The folder of the program: the executable's, or under node the script's (roadbrawl.js), not
// node's own. Empty with *why when it cannot be told.
fs::path ProgramFolder(std::string* why) {
#ifdef __EMSCRIPTEN__
    char dir[4096] = {};
    EM_ASM({ if (typeof __dirname === 'string') stringToUTF8(__dirname, $0, $1); }, dir, sizeof dir);
    if (dir[0]) return fs::path(dir);
    *why = "nowhere: this build runs without a script folder";
    return {};
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *why = "nowhere: /proc/self/exe cannot be read";
        return {};
    }
    return exe.parent_path();
#endif
}

}  // namespace

std::string FindAssetDir(std::string* looked) {
    std::error_code ec;
    fs::path bin = ProgramFolder(looked);
    if (bin.empty()) return {};
    looked->clear();
    for (const fs::path& dir : {bin / ".." / "share" / "roadbrawl", bin / ".." / "assets"}) {
        std::string d = dir.lexically_normal().string();
        if (fs::is_regular_file(fs::path(d) / "config.json", ec)) return d;
        *looked += (looked->empty() ? "" : ", ") + d;
    }
    return {};
}

}  // namespace rb::app
