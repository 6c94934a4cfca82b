#pragma once
// The persistent preferences store: integers and texts by key.
//
// FilePrefsStore keeps everything in memory and writes the whole store durably at Flush()
// (a fresh temporary file that no planted link can redirect, fsync, rename, fsync of the folder),
// so a crash at any instant leaves either the old file or the new one; a temporary file left by a
// killed save is removed when the store opens. Nothing a player saved is written over unseen:
//   - a file that exists but cannot be read is set aside under a unique name and the store starts
//     empty; where it cannot be moved, the store runs on defaults and saves nothing (logged once);
//   - a damaged file (a torn end, a line it does not understand) keeps every valid line, a copy of
//     it is kept beside it under a unique name, the skipped lines are logged, and the store is
//     written back clean.
// Lines ending in CR LF read as lines. A write that fails is logged and tried again at the next flush.
#include <map>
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
    // False when an existing store could be neither read nor moved aside: nothing is saved.
    bool savesEnabled() const { return savesEnabled_; }
    // Serialised form, also used by tests to check files.
    static std::string Encode(const std::map<std::string, Value>& values);
    // Reads every valid line into out; true only for a complete, undamaged store. Each skipped
    // line or other damage is described in problems ("line 3: ...").
    static bool Decode(const std::string& text, std::map<std::string, Value>* out,
                       std::vector<std::string>* problems = nullptr);

private:
    std::string path_;
    bool savesEnabled_ = true;
};

}  // namespace platform
