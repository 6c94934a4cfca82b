/*
 * Resolves the running executable's link under /proc and tests two folders relative to it,
 * returning the first with a config.json.
 */
#include "app/AssetLocation.h"

#include <filesystem>
#include <system_error>

namespace rb::app {

std::string FindAssetDir(std::string* looked) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *looked = "nowhere: /proc/self/exe cannot be read";
        return {};
    }
    fs::path bin = exe.parent_path();
    looked->clear();
    for (const fs::path& dir : {bin / ".." / "share" / "roadbrawl", bin / ".." / "assets"}) {
        // lexically_normal folds ".." as text, so /opt/g/bin/../share/roadbrawl is tried and
        // listed as /opt/g/share/roadbrawl.
        std::string d = dir.lexically_normal().string();
        if (fs::is_regular_file(fs::path(d) / "config.json", ec)) return d;
        *looked += (looked->empty() ? "" : ", ") + d;
    }
    return {};
}

}  // namespace rb::app
