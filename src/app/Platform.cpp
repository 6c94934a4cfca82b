#include "app/Platform.h"

#include <cstdlib>
#include <system_error>

#include "platform/backend/Backend.h"
#include "platform/services/PrefsStore.h"

namespace rb::app {

std::filesystem::path Platform::ProgramFolder(std::string* why) const {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *why = "nowhere: /proc/self/exe cannot be read";
        return {};
    }
    return exe.parent_path();
}

std::string Platform::DefaultDataDir() const {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/roadbrawl";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/roadbrawl";
    return ".roadbrawl";
}

std::unique_ptr<platform::FilePrefsStore> Platform::OpenPrefs(const std::string& path, bool) const {
    return std::make_unique<platform::FilePrefsStore>(path);
}

platform::HeadlessBackend::ShotFunction Platform::HeadlessShot() const { return {}; }

PlatformWindow Platform::OpenWindow(const Options&, std::chrono::steady_clock::time_point, platform::World&,
                                    std::string* error) const {
    *error = "this build has no desktop backend; run with --headless";
    return {};
}

}  // namespace rb::app
