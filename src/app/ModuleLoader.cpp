#include "app/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace rb::app {

namespace {

// Where a module may be: an installed game keeps its modules in RB_MODULE_INSTALL_DIR of its
// prefix (next to bin/), a build folder beside the executable. The first place that has the file;
// empty when none has, with every place looked in.
std::string FindModule(const char* file, std::string* looked) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        if (looked) *looked = "nowhere: /proc/self/exe cannot be read";
        return {};
    }
    const fs::path bin = exe.parent_path();
    if (looked) looked->clear();
    for (const fs::path& place : {bin / ".." / RB_MODULE_INSTALL_DIR / file, bin / file}) {
        std::string p = place.lexically_normal().string();
        if (access(p.c_str(), R_OK) == 0) return p;
        if (looked) *looked += (looked->empty() ? "" : ", ") + p;
    }
    return {};
}

struct Loaded {
    const void* table = nullptr;
    std::string error;
};

}  // namespace

bool ModuleInstalled(const char* file) { return !FindModule(file, nullptr).empty(); }

const void* LoadModule(const char* file, const char* entry, std::string* error) {
    static std::map<std::string, Loaded> loaded;   // modules stay for the rest of the process
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        Loaded l;
        std::string looked;
        std::string path = FindModule(file, &looked);
        if (path.empty()) {
            l.error = std::string("cannot load ") + file + ": it is in none of " + looked + " (reinstall the game)";
        } else {
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            using Entry = const void* (*)();
            auto fn = handle ? reinterpret_cast<Entry>(dlsym(handle, entry)) : nullptr;
            if (fn) l.table = fn();
            if (!l.table) {
                const char* why = dlerror();
                l.error = "cannot load " + path + ": " + (why ? why : "it has no entry point") + " (reinstall the game)";
            }
        }
        it = loaded.emplace(file, l).first;
    }
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table;
}

}  // namespace rb::app
