#include "app/AssetLocation.h"

#include <filesystem>
#include <system_error>

#include "app/Platform.h"

namespace rb::app {

namespace fs = std::filesystem;

std::string FindAssetDir(std::string* looked) {
    std::error_code ec;
    fs::path bin = ThisPlatform().ProgramFolder(looked);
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
