#include "platform/services/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Log.h"

namespace platform {

std::unique_ptr<ScratchFolder> ScratchFolder::Create(const std::string& prefix, std::string* error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy;
    // name then holds the real path.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        *error = "cannot create a temporary folder " + pattern + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(name.data()));
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (ec) Log::Warning("could not remove the temporary folder " + path_ + ": " + ec.message());
}

}  // namespace platform
