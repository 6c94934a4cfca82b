#pragma once
// The persistent preferences store: integers and texts by key.
//
// FilePrefsStore keeps everything in memory and writes the whole store durably at Flush()
// (a fresh temporary file that no planted link can redirect, fsync, rename, fsync of the folder),
// so a crash at any instant leaves either the old file or the new one; a temporary file left by a
// killed save is removed when the store opens. Nothing a player saved is written over unseen:
//   - one game at a time saves into a folder: the first store opened there holds a lock on the
//     folder (flock) while it lives; a store opened by another process while it is held reads the
//     saved values and saves nothing (logged once), so neither game writes over the other;
//   - the store is read only when it is a regular file of at most 1 MiB, never through a link;
//     anything else, and a file that cannot be read, is set aside under a unique name (a link is
//     renamed, never its target) and the store starts empty; where it cannot be moved, the store
//     runs on defaults and saves nothing (logged once);
//   - a damaged file (a torn end, a line it does not understand) keeps every valid line, a copy of
//     it is kept beside it under a unique name (written whole, with the file's permissions, and
//     only once for the same content), the skipped lines are logged, and the store is written
//     back clean.
// Lines ending in CR LF read as lines. A write that fails is tried again at the next flush; the
// first failure is logged, then the count of failures now and then.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // The integer under the key; empty when absent or stored as a text.
    virtual std::optional<int> GetInt(const std::string& key) const = 0;
    // The text under the key; empty when absent or stored as an integer.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes pending changes now; false when the write failed (it is retried next time).
    virtual bool Flush() = 0;
};

class MemoryPrefsStore : public PrefsStore {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    std::optional<int> GetInt(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override { values_[key] = value; dirty_ = true; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; dirty_ = true; }
    void DeleteKey(const std::string& key) override { dirty_ |= values_.erase(key) != 0; }
    bool Flush() override { dirty_ = false; ++flushes_; return true; }
    int flushCount() const { return flushes_; }

protected:
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    int flushes_ = 0;
};

class FilePrefsStore : public MemoryPrefsStore {
public:
    // Reads the store file if it exists (see above for unreadable and damaged ones).
    explicit FilePrefsStore(std::string path);
    bool Flush() override;
    const std::string& path() const { return path_; }
    // False when nothing is saved: an existing store could be neither read nor moved aside, or
    // another process owns the folder.
    bool savesEnabled() const { return savesEnabled_; }
    // Serialised form, also used by tests to check files.
    static std::string Encode(const std::map<std::string, Value>& values);
    // Reads every valid line into out; true only for a complete, undamaged store. Each skipped
    // line or other damage is described in problems ("line 3: ...").
    static bool Decode(const std::string& text, std::map<std::string, Value>* out,
                       std::vector<std::string>* problems = nullptr);

protected:
    // True when opening changed files in the folder (a repair, a set-aside, a removed leftover),
    // for stores that must pass such changes on, as they do after a flush.
    bool changedFilesAtOpen() const { return changedFilesAtOpen_; }

private:
    bool Write();   // Flush's work, also called while the store opens
    std::string path_;
    bool savesEnabled_ = true;
    bool changedFilesAtOpen_ = false;
    int mode_ = -1;             // the permissions of the file read, kept when it is written back
    long failedWrites_ = 0;     // in a row, for the log
    std::shared_ptr<void> folderLock_;
};

}  // namespace platform
