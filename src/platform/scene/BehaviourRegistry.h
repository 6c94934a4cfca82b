#pragma once
// Behaviour types by the name scene files use.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class Behaviour;   // the engine core's; the registry only makes them

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T>
    void Register(const std::string& name) {
        factories_[name] = [] { return std::make_unique<T>(); };
    }
    // A new behaviour of that type, or nullptr for an unknown name.
    std::unique_ptr<Behaviour> Create(const std::string& name) const;
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace platform
