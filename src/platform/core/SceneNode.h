#pragma once
// SceneNode: one object of the 2D scene. Local position, rotation (degrees about the axis out of
// the screen) and scale relative to its parent; parts (sprite, text, audio sources, one trigger
// shape); behaviours. Nodes are owned by the World; everything else refers to them by NodeRef.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/physics/TriggerShape.h"
#include "platform/render/DrawParts.h"

namespace platform {

class Behaviour;
class World;

class SceneNode : public Trackable {
public:
    std::string name;
    std::string tag;
    Vec3 localPosition;
    float localRotation = 0;            // degrees, counter-clockwise
    Vec3 localScale{1, 1, 1};

    std::optional<SpritePart> sprite;
    std::optional<TextPart> text;
    std::vector<AudioSource> audio;     // in the scene file's order
    std::optional<TriggerShape> shape;

    // Own active flag and the effective one (own flag and every parent's).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    SceneNode* parent() const { return parent_; }
    const std::vector<SceneNode*>& children() const { return children_; }
    // Path of names from the root, joined by "/".
    std::string path() const;

    // World transform through the parents.
    Vec3 worldPosition() const;
    float worldRotation() const;
    Vec2 worldScale() const;
    void SetWorldPosition(const Vec3& p);
    // Maps a point from this node's space to world space.
    Vec3 TransformPoint(const Vec3& local) const;
    // Moves the node by v along its own axes (world units).
    void Translate(const Vec3& v);
    // The node was put somewhere rather than moved there (a road piece sent back to the top): the
    // next physics step tests its shape and its children's at their new place only, not along the
    // way from where they were.
    void MarkJump();
    // The physics step count when MarkJump was last called.
    uint64_t jumpStep() const { return jumpStep_; }

    // The first behaviour of type T on this node, or nullptr.
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Calls the operation registered under this name on every behaviour of this node.
    void SendMessage(const std::string& operation);

    World& world() const { return *world_; }
    uint64_t id() const { return id_; }
    bool destroyed() const { return destroyPending_; }

private:
    friend class World;
    SceneNode(World* w, uint64_t id) : world_(w), id_(id) {}
    World* world_;
    uint64_t id_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    bool runsWhileSuspended_ = false;
    uint64_t jumpStep_ = ~uint64_t{0};
    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

using NodeRef = Handle<SceneNode>;

}  // namespace platform
