#pragma once
// Reads a scene file (format: SceneFormat.md beside this header) into SceneData. Sprites and
// clips are looked up in the asset catalog, behaviour types in the registry; every problem is
// reported with the file and node it concerns.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/scene/SceneData.h"

namespace platform {

class AssetCatalog;
class BehaviourRegistry;

// A scene file that cannot be loaded: the message names the file, the node and the field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    // nullptr and a message when the file cannot be read or is not a valid scene.
    static std::unique_ptr<SceneData> ParseFile(const std::string& path, AssetCatalog& assets,
                                                const BehaviourRegistry& registry, std::string* error);
    static std::unique_ptr<SceneData> ParseText(const std::string& text, const std::string& fileName,
                                                AssetCatalog& assets, const BehaviourRegistry& registry,
                                                std::string* error, const std::string& baseDir = {});
};

}  // namespace platform
