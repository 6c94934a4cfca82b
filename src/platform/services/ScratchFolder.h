#pragma once
// A fresh private folder under the system's temporary folder ($TMPDIR, else /tmp), removed with
// everything in it when the object goes. Headless runs keep their saves in one, so scripts and
// tests never read or change a player's own.
//
//   std::string error;
//   auto scratch = platform::ScratchFolder::Create("roadbrawl-data", &error);   // null: error says why
//   ... scratch->path() ...
#include <memory>
#include <string>

namespace platform {

class ScratchFolder {
public:
    // Makes TMPDIR/PREFIX-XXXXXX, readable by this user only.
    static std::unique_ptr<ScratchFolder> Create(const std::string& prefix, std::string* error);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace platform
