#pragma once
// Extension points of the command-line driver: the game and the simulated services add script
// commands ("video", "fetch-appdata", "key", ...) with their argument words, and sections of the
// trace's state object ("params", "race", ...), so the driver knows no game. docs/DRIVER.md lists them.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class World;
class JsonWriter;

class DriverHooks {
public:
    // Runs a script command; false and a message when it cannot (the driver adds file and line).
    using Command = std::function<bool(World&, const std::vector<std::string>& args, std::string* error)>;
    // Writes one JSON value for the section, or nothing to leave the key out.
    using Section = std::function<void(World&, JsonWriter&)>;

    // Each argument's accepted words, in order; an empty list accepts any word. The script reader
    // refuses other words with the file and line before the run starts.
    using ArgWords = std::vector<std::vector<std::string>>;

    // argCount < 0 accepts any number of arguments.
    void AddCommand(const std::string& name, int argCount, Command run) { commands_[name] = {argCount, {}, std::move(run)}; }
    // A command whose arguments are words from fixed lists, one list per argument.
    void AddCommand(const std::string& name, ArgWords words, Command run) {
        const int argCount = static_cast<int>(words.size());
        commands_[name] = {argCount, std::move(words), std::move(run)};
    }
    // A key registered again replaces its earlier writer (modules may register more than once).
    void AddSection(const std::string& key, Section write) {
        for (auto& [k, w] : sections_)
            if (k == key) {
                w = std::move(write);
                return;
            }
        sections_.emplace_back(key, std::move(write));
    }
    // Whether the section writes a value (the driver skips sections that return false).
    using Applies = std::function<bool(World&)>;
    void AddSection(const std::string& key, Applies applies, Section write) {
        AddSection(key, std::move(write));
        applies_[key] = std::move(applies);
    }

    struct CommandSlot {
        int argCount;
        ArgWords words;  // empty: any words
        Command run;
        bool recorded = true;  // replays record the command as it runs
    };
    // A command that runs other commands itself (a tool's random player): a replay records what
    // it does, not the command.
    void DontRecord(const std::string& name) {
        auto it = commands_.find(name);
        if (it != commands_.end()) it->second.recorded = false;
    }
    const CommandSlot* FindCommand(const std::string& name) const {
        auto it = commands_.find(name);
        return it == commands_.end() ? nullptr : &it->second;
    }
    const std::vector<std::pair<std::string, Section>>& sections() const { return sections_; }
    bool SectionApplies(const std::string& key, World& w) const {
        auto it = applies_.find(key);
        return it == applies_.end() || it->second(w);
    }

    static DriverHooks& Instance() {
        static DriverHooks hooks;
        return hooks;
    }

private:
    std::map<std::string, CommandSlot> commands_;
    std::vector<std::pair<std::string, Section>> sections_;
    std::map<std::string, Applies> applies_;
};

}  // namespace platform
