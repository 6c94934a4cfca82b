#include "player/PlayerModule.h"

#include <string>
#include <vector>

#include "platform/core/DriverHooks.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "player/PlayerController.h"

namespace rb {

void RegisterPlayerModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    registry.Register<PlayerController>("PlayerController");

    // "key left|right down|up": holds or releases a desktop steering key in scripted runs
    // (the desktop backend sets the same input from the keyboard).
    hooks.AddCommand("key", {{"left", "right"}, {"down", "up"}}, [](platform::World& w, const std::vector<std::string>& args, std::string* error) {
        const std::string& which = args[0];
        const std::string& state = args[1];
        if ((which != "left" && which != "right") || (state != "down" && state != "up")) {
            *error = "key takes 'left' or 'right' and then 'down' or 'up', e.g. 'key left down'";
            return false;
        }
        bool held = state == "down";
        if (which == "left") w.input().leftHeld = held;
        else w.input().rightHeld = held;
        return true;
    });
}

}  // namespace rb
