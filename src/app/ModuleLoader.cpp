#include "app/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>

namespace rb::app {

namespace {

std::string BesideExecutable(const char* file) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return file;
    std::string dir(exe, static_cast<size_t>(n));
    dir.erase(dir.find_last_of('/') + 1);
    return dir + file;
}

struct Loaded {
    const void* table = nullptr;
    std::string error;
};

}  // namespace

bool ModuleInstalled(const char* file) { return access(BesideExecutable(file).c_str(), R_OK) == 0; }

const void* LoadModule(const char* file, const char* entry, std::string* error) {
    static std::map<std::string, Loaded> loaded;   // modules stay for the rest of the process
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        Loaded l;
        std::string path = BesideExecutable(file);
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const void* (*)();
        auto fn = handle ? reinterpret_cast<Entry>(dlsym(handle, entry)) : nullptr;
        if (fn) l.table = fn();
        if (!l.table) {
            const char* why = dlerror();
            l.error = "cannot load " + path + ": " + (why ? why : "it has no entry point") + " (reinstall the game)";
        }
        it = loaded.emplace(file, l).first;
    }
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table;
}

}  // namespace rb::app
