#pragma once
// Behaviour: game logic attached to a node. The engine calls Awake when the node is created
// (inside a clone call for clones), Start on the node's first active frame, Update every frame
// while the node is active, and OnTriggerEnter when another trigger shape begins to overlap.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FrameRoutine.h"
#include "platform/base/Handle.h"
#include "platform/core/SceneNode.h"

namespace platform {

class FieldBinder;

// The other side of a contact; valid for the duration of the call.
struct Contact {
    SceneNode* other;
    const std::string& tag;
};

class Behaviour : public Trackable {
public:
    ~Behaviour() override;

    // Binds the fields the scene file sets (see FieldBinder).
    virtual void Bind(FieldBinder&) {}
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(const Contact&) {}
    // The application lost focus or went to the background (true), or came back (false).
    virtual void OnApplicationPause(bool) {}

    SceneNode& node() const { return *node_; }
    World& world() const { return node_->world(); }
    const std::string& typeName() const { return typeName_; }

    // Runs the routine up to its first wait now, then once per frame from the engine.
    void StartRoutine(FrameRoutine routine);
    // Registers an operation that SendMessage(name) on this node calls.
    void RegisterOperation(std::string name, std::function<void()> op) {
        operations_.emplace_back(std::move(name), std::move(op));
    }
    const std::vector<std::pair<std::string, std::function<void()>>>& operations() const { return operations_; }

private:
    friend class World;
    SceneNode* node_ = nullptr;
    std::string typeName_;
    bool started_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

template <class T>
using Ref = Handle<T>;

}  // namespace platform
