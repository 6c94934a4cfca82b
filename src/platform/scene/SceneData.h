#pragma once
// The parsed form of a scene file: node descriptions, templates and behaviour field values.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/physics/TriggerShape.h"
#include "platform/render/DrawParts.h"

namespace platform {

// The kind tells which of the other members holds the value; a list nests further values in items.
struct FieldValue {
    enum class Kind { Null, Bool, Number, String, Array } kind = Kind::Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<FieldValue> items;
    const char* kindName() const;
};

struct BehaviourDesc {
    std::string type;
    // SceneBinder tracks used fields by position, so this list must not change while binding.
    std::vector<std::pair<std::string, FieldValue>> fields;
};

struct AudioDesc {
    std::string clip;
    float clipLength = 0;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
};

struct NodeDesc {
    std::string name, tag;
    bool active = true;
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    std::optional<SpritePart> sprite;
    std::optional<TextPart> text;
    std::vector<AudioDesc> audio;
    std::optional<TriggerShape> shape;
    std::vector<BehaviourDesc> behaviours;
    std::vector<NodeDesc> children;
};

// A stored node tree that can be cloned into the scene.
class NodeTemplate : public Trackable {
public:
    std::string name;
    NodeDesc root;
};

using TemplateRef = Handle<NodeTemplate>;

struct SceneData {
    std::string file;
    std::vector<NodeDesc> roots;
    // Held by pointer so that a template keeps its address when the vector grows.
    std::vector<std::unique_ptr<NodeTemplate>> templates;
    const NodeTemplate* FindTemplate(const std::string& name) const;
};

}  // namespace platform
