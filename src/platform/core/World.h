#pragma once
// World: the running game. Owns the nodes of the loaded scene (and the survivors of earlier
// scenes), runs the frame in the order docs/ARCHITECTURE.md gives and loads scenes.
//
//   platform::AssetCatalog assets(dir);
//   platform::World world(assets, registry);
//   world.SetSceneList({"scenes/home.json", "scenes/race.json"});
//   world.LoadSceneNow(0, &error);
//   for (;;) { /* backend fills world.input() */ world.Step(1.0 / 60); }
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/FrameRoutine.h"
#include "platform/base/Random.h"
#include "platform/core/SceneNode.h"
#include "platform/base/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/AssetCatalog.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/SceneData.h"

namespace platform {

class BehaviourRegistry;

// A class's own name without its namespace ("platform::SimulatedAdNetwork" -> "SimulatedAdNetwork").
std::string ReadableTypeName(const char* mangled);

// Requests behaviours make of the application.
struct AppState {
    int targetFrameRate = 60;
    bool keepScreenOn = false;
    bool quitRequested = false;
    bool saveRecordingRequested = false;   // the player asked to save the session so far (F9 on the desktop)
    std::string fatalError;    // set when a scene load failed during play
};

class World {
public:
    World(AssetCatalog& assets, const BehaviourRegistry& registry);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame after the backend has filled input(): time, physics, start, update, routines,
    // destruction, scene load.
    void Step(double realDelta);

    Time& time() { return time_; }
    Random& random() { return random_; }
    InputState& input() { return input_; }
    Camera& camera() { return camera_; }
    Physics& physics() { return physics_; }
    // Every enabled trigger shape on an active node under the point, nearest (smallest z) first.
    std::vector<PointHit> OverlapPoint(const Vec3& point) const;
    // The frame's physics (Step runs it): hands the shapes where they stand to physics and tells
    // the behaviours of both nodes of every pair that began to overlap, in creation order.
    void StepContacts();
    AppState& app() { return app_; }
    AssetCatalog& assets() { return assets_; }

    // Nodes made by code: a plain node (optionally under a parent) and a behaviour on it.
    SceneNode* CreateNode(const std::string& name, SceneNode* parent = nullptr);
    template <class T>
    T* AddBehaviour(SceneNode* node) {
        auto b = std::make_unique<T>();
        T* raw = b.get();
        Attach(node, std::move(b), ReadableTypeName(typeid(T).name()));
        raw->Awake();
        return raw;
    }
    // Clones a template as a scene root at a world position with the template's own rotation;
    // its behaviours' creation steps run before this returns.
    SceneNode* Instantiate(const NodeTemplate& tmpl, const Vec3& position);
    // Destroys the node (and its children) at the end of this frame, or after a delay in seconds
    // of scaled game time.
    void Destroy(SceneNode* node, float delay = 0);
    // Keeps a root node (and its children) when another scene loads.
    void DontDestroyOnLoad(SceneNode* node);

    void SetSceneList(std::vector<std::string> files) { sceneFiles_ = std::move(files); }
    const std::vector<std::string>& sceneList() const { return sceneFiles_; }
    // Loads the scene at the end of this frame.
    void LoadScene(int index) { pendingScene_ = index; }
    // Says that the scene at this index comes next (the button that loads it was pressed): its
    // file is read now, and a renderer decodes the pages it shows while this scene runs, so its
    // load frame only builds its nodes and uploads them.
    void PrepareScene(int index);
    // Reads the scene at this index ahead, while this one idles, for a later PrepareScene or load
    // of it to take (its art is left alone). A file that fails to read is read again by its load,
    // which fails with the same message.
    void ReadSceneAhead(int index);
    // The scene read ahead and not loaded yet; -1 when none is.
    int sceneReadAhead() const { return upcomingIndex_; }
    // The art of the scene said to come next; empty once a scene loads.
    const SceneArt& upcomingArt() const { return upcomingArt_; }
    // Loads the scene at once (start-up, tests); false and a message on failure.
    bool LoadSceneNow(int index, std::string* error);
    int activeSceneIndex() const { return activeScene_; }
    const SceneData* sceneData() const { return scene_.get(); }

    // Every node whose path ends with the given name or "a/b" path.
    std::vector<SceneNode*> FindNodes(const std::string& path, bool activeOnly) const;
    template <class T>
    T* FindBehaviour() const {
        for (auto& n : nodes_)
            if (!n->destroyPending_)
                if (auto* t = n->GetBehaviour<T>()) return t;
        return nullptr;
    }
    // All live nodes in creation order.
    const std::vector<std::unique_ptr<SceneNode>>& nodes() const { return nodes_; }

    // Used by Behaviour::StartRoutine.
    void StartRoutine(Behaviour& owner, FrameRoutine routine);
    size_t routineCount() const { return routines_.size(); }

    // Suspends the game as a phone does while another screen covers it (a full-screen advert):
    // scaled time stands still, no contacts, and only the trees kept running (below) get their
    // frame steps and routines; the game's playing sounds pause and resume with it.
    void SetSuspended(bool suspended);
    bool suspended() const { return suspended_; }
    // Keeps a root's tree running while the game is suspended (the advert drawing over it).
    void KeepRunningWhenSuspended(SceneNode* node);

    // Tells every behaviour on an active node that the application paused or resumed.
    void NotifyApplicationPause(bool paused);
    // Hears every such notice before the behaviours do (the driver records them for replays).
    void SetPauseListener(std::function<void(bool paused)> listener) { pauseListener_ = std::move(listener); }

    // Moves every audio source on by the frame's real time (the backend mirrors them after).
    void AdvanceAudio(float realDelta);
    // Collects what this frame draws.
    void BuildDrawList(DrawList& out) const;
    // The art of the scene loaded last (its atlas pages), for a renderer to prepare.
    const SceneArt& sceneArt() const { return sceneArt_; }
    // Art baked apart from the scene's own pages (one road map's tiles) is on the GPU only while
    // it is kept: from its load, what the scene shows; after a call, the pages of these nodes'
    // sprites, children and hidden ones included. Replaces what was kept before; ends with the scene.
    void KeepArt(const std::vector<const SceneNode*>& nodes);

private:
    struct RoutineSlot {
        FrameRoutine::Handle handle;
        Handle<Behaviour> owner;
    };
    void Attach(SceneNode* node, std::unique_ptr<Behaviour> b, const std::string& typeName);
    SceneNode* Build(const NodeDesc& desc, SceneNode* parent, std::vector<std::pair<Behaviour*, const BehaviourDesc*>>* binds,
                     std::vector<SceneNode*>* created);
    void BindAll(const std::vector<std::pair<Behaviour*, const BehaviourDesc*>>& binds, SceneNode* scope,
                 const std::string& where);
    void RunRoutines();
    // Trigger contacts (WorldContacts.cpp): the shapes where they stand (interface shapes only
    // for point queries).
    void CollectShapes(std::vector<ShapeAt>& out, bool queryOnlyToo) const;
    void DestroyPending();
    void DoLoadScene(int index);
    void ValidateTemplates();
    void KeepArtOf(const std::vector<const SceneNode*>& nodes);   // those nodes' own sprites
    bool Runs(const Behaviour* b) const;

    AssetCatalog& assets_;
    const BehaviourRegistry& registry_;
    Time time_;
    Random random_;
    InputState input_;
    Camera camera_;
    Physics physics_;
    std::vector<ShapeAt> shapes_;                        // storage kept from step to step
    std::vector<std::pair<NodeRef, NodeRef>> contacts_;
    AppState app_;

    std::vector<std::unique_ptr<SceneNode>> nodes_;
    std::vector<Behaviour*> behaviours_;      // creation order
    std::vector<RoutineSlot> routines_;       // start order
    struct DelayedDestroy { Handle<SceneNode> node; double due; };
    std::vector<DelayedDestroy> delayed_;
    bool anyDestroyPending_ = false;
    uint64_t nextId_ = 1;

    std::vector<std::string> sceneFiles_;
    std::unique_ptr<SceneData> scene_;
    std::vector<std::unique_ptr<SceneData>> retiredScenes_;   // templates kept alive for survivors' handles this frame
    int activeScene_ = -1;
    SceneArt sceneArt_;
    SceneArt upcomingArt_;
    std::unique_ptr<SceneData> upcomingScene_;   // the scene said to come next, read ahead
    int upcomingIndex_ = -1;
    size_t sceneOwnArt_ = 0;   // the first textures of sceneArt_ are the scene's own pages
    int pendingScene_ = -1;
    bool suspended_ = false;
    struct PausedSound { NodeRef node; size_t index; uint64_t id; };
    std::vector<PausedSound> pausedBySuspend_;
    std::function<void(bool)> pauseListener_;
};

}  // namespace platform
