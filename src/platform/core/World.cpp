#include "platform/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/core/SceneBinder.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

// The demangler returns a malloc'd buffer, hence the free. If it fails, the mangled name is used.
// "platform::World" comes back as "World".
std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    char* full = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && full ? full : mangled;
    std::free(full);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

World::World(AssetCatalog& assets, const BehaviourRegistry& registry) : assets_(assets), registry_(registry) {}

World::~World() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Children before parents, so no node outlives the tree it hangs from.
    while (!nodes_.empty()) nodes_.pop_back();
}

// The parent must already exist, so nodes_ lists parents before their children; destruction relies
// on this by going backwards. The returned pointer survives growth of nodes_, since just the
// unique_ptrs move.
SceneNode* World::CreateNode(const std::string& name, SceneNode* parent) {
    auto node = std::unique_ptr<SceneNode>(new SceneNode(this, nextId_++));
    node->name = name;
    if (parent) {
        node->parent_ = parent;
        parent->children_.push_back(node.get());
    }
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

// The node owns the behaviour; behaviours_ keeps a raw pointer to it, and its order of attachment
// is the order in which Start and Update run.
void World::Attach(SceneNode* node, std::unique_ptr<Behaviour> b, const std::string& typeName) {
    b->node_ = node;
    b->typeName_ = typeName;
    behaviours_.push_back(b.get());
    node->behaviours_.push_back(std::move(b));
}

// Works depth first, parent before children. The entries added to binds point into d, so the
// description must outlive the binding. An unknown behaviour type throws with the nodes built so
// far still in nodes_; the loading code clears them by the node count it took beforehand.
SceneNode* World::Build(const NodeDesc& d, SceneNode* parent,
                        std::vector<std::pair<Behaviour*, const BehaviourDesc*>>* binds, std::vector<SceneNode*>* created) {
    SceneNode* n = CreateNode(d.name, parent);
    n->tag = d.tag;
    n->active_ = d.active;
    n->localPosition = d.position;
    n->localRotation = d.rotation;
    n->localScale = d.scale;
    n->sprite = d.sprite;
    n->text = d.text;
    n->shape = d.shape;
    for (auto& a : d.audio) {
        AudioSource& s = n->audio.emplace_back();
        s.clip = a.clip;
        s.clipLength = a.clipLength;
        s.loop = a.loop;
        s.volume = a.volume;
        s.setPitch(a.pitch);
    }
    created->push_back(n);
    for (auto& bd : d.behaviours) {
        auto b = registry_.Create(bd.type);
        if (!b) throw SceneError("node '" + n->path() + "': unknown behaviour '" + bd.type + "'");
        Behaviour* raw = b.get();
        Attach(n, std::move(b), bd.type);
        binds->emplace_back(raw, &bd);
    }
    for (auto& c : d.children) Build(c, n, binds, created);
    return n;
}

// Dereferences scene_, so the scene data must be in place first. scope is the root of the instance
// when a template is bound, and null for a whole scene.
void World::BindAll(const std::vector<std::pair<Behaviour*, const BehaviourDesc*>>& binds, SceneNode* scope,
                    const std::string& where) {
    for (auto& [b, desc] : binds) {
        SceneBinder binder(*this, *scene_, scope, *desc, where + ", node '" + b->node().path() + "'");
        b->Bind(binder);
        binder.CheckAllUsed();
    }
}

SceneNode* World::Instantiate(const NodeTemplate& tmpl, const Vec3& position) {
    std::vector<std::pair<Behaviour*, const BehaviourDesc*>> binds;
    std::vector<SceneNode*> created;
    SceneNode* root = Build(tmpl.root, nullptr, &binds, &created);
    root->name = tmpl.name;
    root->localPosition = position;
    root->localRotation = tmpl.root.rotation;
    if (scene_) {
        // Templates were checked when the scene loaded, so binding cannot fail here.
        BindAll(binds, root, scene_->file + ", template '" + tmpl.name + "'");
    }
    // Runs after every behaviour of the instance is bound, so one Awake can use another behaviour
    // whatever their order.
    for (auto& [b, desc] : binds) b->Awake();
    return root;
}

void World::Destroy(SceneNode* node, float delay) {
    if (!node || node->destroyPending_) return;
    if (delay > 0) {
        // Due in game time: a call at 10 s with a delay of 2 is due at 12 s, later in real time if
        // the game is slowed or suspended. The node can still be destroyed sooner by another call.
        delayed_.push_back({node, time_.gameTime() + static_cast<double>(delay)});
        return;
    }
    // The whole subtree is marked at once, so children stop updating and drawing together with
    // their parent, though their memory is freed later.
    std::vector<SceneNode*> stack{node};
    while (!stack.empty()) {
        SceneNode* n = stack.back();
        stack.pop_back();
        n->destroyPending_ = true;
        for (SceneNode* c : n->children_) stack.push_back(c);
    }
    anyDestroyPending_ = true;
}

void World::DontDestroyOnLoad(SceneNode* node) {
    while (node && node->parent_) node = node->parent_;
    // DoLoadScene decides survival by the root's flag, so marking a child keeps its whole tree.
    if (node) node->persistent_ = true;
}

void World::StartRoutine(Behaviour& owner, FrameRoutine routine) {
    // From here the World is responsible for destroying the coroutine: below if its first step
    // finishes it, otherwise through its slot in routines_.
    FrameRoutine::Handle h = routine.Release();
    if (!h) return;
    // Set before the first resume, because the routine's body starts running there.
    h.promise().world = this;
    h.resume();   // the first step runs inside the caller
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({h, &owner});
}

bool World::Runs(const Behaviour* b) const {
    if (!suspended_) return true;
    // Only the root's flag counts, so a whole tree runs or waits together.
    const SceneNode* root = b->node_;
    while (root->parent_) root = root->parent_;
    return root->runsWhileSuspended_;
}

void World::KeepRunningWhenSuspended(SceneNode* node) {
    while (node && node->parent_) node = node->parent_;
    if (node) node->runsWhileSuspended_ = true;
}

void World::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended) {
        for (auto& n : nodes_) {
            const SceneNode* root = n.get();
            while (root->parent_) root = root->parent_;
            if (root->runsWhileSuspended_) continue;
            for (size_t i = 0; i < n->audio.size(); ++i)
                if (n->audio[i].isPlaying()) {
                    n->audio[i].Pause();
                    // Sources that were not playing are not recorded, so one the game had paused
                    // itself stays paused when the suspension ends.
                    pausedBySuspend_.push_back({n.get(), i, n->audio[i].id()});
                }
        }
        return;
    }
    // Only what the suspension paused comes back, and only if nothing else touched it since.
    for (auto& p : pausedBySuspend_)
        if (SceneNode* n = p.node.get())
            if (p.index < n->audio.size() && n->audio[p.index].id() == p.id &&
                n->audio[p.index].state() == AudioSource::State::Paused)
                n->audio[p.index].UnPause();
    pausedBySuspend_.clear();
}

void World::Step(double realDelta) {
    // Time: real and game time advance (the backend has already put this frame's input in place).
    time_.Advance(realDelta, suspended_);
    // Physics: trigger shapes that begin to overlap are reported to both nodes.
    if (!suspended_) StepContacts();
    // First frames (Start), in creation order.
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && !b->node_->destroyPending_ && b->node_->activeInHierarchy() && Runs(b)) {
            b->started_ = true;
            b->Start();
        }
    }
    // Per-frame steps (Update), in creation order.
    count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && !b->node_->destroyPending_ && b->node_->activeInHierarchy() && Runs(b)) b->Update();
    }
    // Routines whose wait is over resume, in the order they were started.
    RunRoutines();
    // Nodes destroyed in this frame, or whose delayed destruction is due, go with their routines.
    DestroyPending();
    // A scene load asked for in this frame happens last; docs/ARCHITECTURE.md has the whole frame.
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        DoLoadScene(index);
    }
    retiredScenes_.clear();
}

// Resumes each routine whose wait is over, at most once per call. The count is taken up front, so
// routines started by a resumed one, which have already run their first step, wait for a later
// frame.
void World::RunRoutines() {
    long frame = time_.frameCount();
    double now = time_.gameTime();
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        // This reference is valid only until the resume below, which may start a routine and
        // reallocate routines_; hence the copied handle and the second lookup by index.
        RoutineSlot& slot = routines_[i];
        if (!slot.handle) continue;
        Behaviour* owner = slot.owner.get();
        // The node's active flag is not tested: unlike Update, a routine goes on while its node is
        // inactive.
        if (!owner || owner->node_->destroyPending_) continue;   // ends with the node, below
        if (!Runs(owner)) continue;
        auto& w = slot.handle.promise().wait;
        // A wait recorded in frame 10 is passed over in frame 10 and can end in frame 11 at the
        // earliest.
        if (w.frame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::None:
            case RoutineWait::Frame: ready = true; break;
            // Compared with game time, so the time scale stretches or shortens these waits.
            case RoutineWait::Seconds: ready = now >= w.until; break;
            case RoutineWait::Condition: ready = w.condition(); break;
        }
        if (!ready) continue;
        FrameRoutine::Handle h = slot.handle;
        // Cleared before resuming, since the routine may store its next condition while it runs
        // and clearing later would wipe it.
        h.promise().wait.condition = nullptr;
        h.resume();
        // The vector may have grown while the routine ran.
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    // Removes finished slots, and destroys routines whose owner no longer exists. Routines whose
    // owner is merely marked stay for DestroyPending.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) {
                        if (!s.handle) return true;
                        Behaviour* o = s.owner.get();
                        if (!o) {
                            auto h = s.handle;  // a copy: not every library's handle can be destroyed through const
                            h.destroy();
                            return true;
                        }
                        return false;
                    }),
                    routines_.end());
}

void World::DestroyPending() {
    double now = time_.gameTime();
    // With a delay of 0 Destroy marks the node and adds nothing to delayed_, so the vector does
    // not change while it is walked.
    for (auto& d : delayed_)
        if (now >= d.due)
            if (SceneNode* n = d.node.get()) Destroy(n, 0);
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [now](const DelayedDestroy& d) { return !d.node || now >= d.due; }),
                   delayed_.end());
    if (!anyDestroyPending_) return;
    anyDestroyPending_ = false;
    // Routines of behaviours on dying nodes end first.
    for (auto& r : routines_) {
        Behaviour* o = r.owner.get();
        if (r.handle && (!o || o->node_->destroyPending_)) {
            // Destroying a suspended coroutine runs the destructors of its locals, which may still
            // refer to the behaviour or its node, so this comes before any node is freed.
            r.handle.destroy();
            r.handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }),
                    routines_.end());
    // Reads b->node_, so it too must run before the nodes are freed.
    for (auto& b : behaviours_)
        if (b->node_->destroyPending_) b = nullptr;
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    for (auto& n : nodes_) {
        if (!n->destroyPending_) continue;
        // Only the top of a dying subtree has to be unlinked from a surviving parent; below it,
        // the child lists go with their nodes.
        if (n->parent_ && !n->parent_->destroyPending_) {
            auto& sib = n->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), n.get()), sib.end());
        }
    }
    // Delete children before parents (children were created later).
    for (size_t i = nodes_.size(); i-- > 0;)
        if (nodes_[i]->destroyPending_) nodes_[i].reset();
    // Freed slots stay in place as null until now, so the backward loop keeps its indexes.
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
}

// DoLoadScene fails in two ways: it throws SceneError while building, or sets app_.fatalError for
// a bad index or a file that does not parse. Both become false with a message; error may be null.
bool World::LoadSceneNow(int index, std::string* error) {
    try {
        DoLoadScene(index);
    } catch (const SceneError& e) {
        if (error) *error = e.what();
        return false;
    }
    if (!app_.fatalError.empty()) {
        if (error) *error = app_.fatalError;
        return false;
    }
    return true;
}

namespace {

// The pages the sprites of these nodes and their children draw from, active ones only.
void ShownPages(const std::vector<NodeDesc>& nodes, std::vector<TextureRef>* pages) {
    for (const NodeDesc& n : nodes) {
        if (!n.active) continue;
        if (n.sprite && n.sprite->sprite) {
            const TextureRef& t = n.sprite->sprite->texture;
            if (t && !t->path.empty() && std::find(pages->begin(), pages->end(), t) == pages->end()) pages->push_back(t);
        }
        ShownPages(n.children, pages);
    }
}

}  // namespace

void World::ReadSceneAhead(int index) {
    if (index < 0 || index >= static_cast<int>(sceneFiles_.size())) return;   // its load says what is wrong
    if (index == upcomingIndex_) return;
    std::string error;   // a file that fails here fails its load, which says so
    upcomingScene_ = SceneLoader::ParseFile(assets_.Path(sceneFiles_[static_cast<size_t>(index)]), assets_, registry_, &error);
    upcomingIndex_ = upcomingScene_ ? index : -1;
}

void World::PrepareScene(int index) {
    if (index < 0 || index >= static_cast<int>(sceneFiles_.size())) return;   // its load says what is wrong
    const std::string& file = sceneFiles_[static_cast<size_t>(index)];
    ReadSceneAhead(index);
    upcomingArt_.textures = assets_.SceneArt(file);
    if (upcomingScene_) ShownPages(upcomingScene_->roots, &upcomingArt_.textures);
    ++upcomingArt_.version;
}

void World::DoLoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(sceneFiles_.size())) {
        app_.fatalError = "there is no scene with index " + std::to_string(index);
        Log::Error(app_.fatalError);
        return;
    }
    std::string error;
    // Read when the scene was said to come next, or now.
    auto data = index == upcomingIndex_ ? std::move(upcomingScene_)
                                        : SceneLoader::ParseFile(assets_.Path(sceneFiles_[static_cast<size_t>(index)]), assets_, registry_, &error);
    upcomingScene_.reset();
    upcomingIndex_ = -1;
    if (!data) {
        app_.fatalError = error;
        Log::Error(error);
        return;
    }
    // Taken before the old scene ends, so pages both scenes use stay loaded.
    std::vector<TextureRef> art = assets_.SceneArt(sceneFiles_[static_cast<size_t>(index)]);
    // The old scene ends: every node not marked to survive, with its behaviours and routines.
    for (auto& n : nodes_) {
        SceneNode* root = n.get();
        while (root->parent_) root = root->parent_;
        if (!root->persistent_) n->destroyPending_ = true;
    }
    anyDestroyPending_ = true;
    delayed_.clear();
    DestroyPending();
    physics_.Clear();
    if (scene_) retiredScenes_.push_back(std::move(scene_));
    scene_ = std::move(data);
    activeScene_ = index;
    sceneArt_.textures = std::move(art);
    sceneOwnArt_ = sceneArt_.textures.size();
    ++sceneArt_.version;
    ++sceneArt_.scene;
    if (!upcomingArt_.textures.empty()) {
        upcomingArt_.textures.clear();
        ++upcomingArt_.version;
    }

    std::vector<std::pair<Behaviour*, const BehaviourDesc*>> binds;
    std::vector<SceneNode*> created;
    size_t firstNode = nodes_.size();
    try {
        for (auto& r : scene_->roots) Build(r, nullptr, &binds, &created);
        BindAll(binds, nullptr, scene_->file);
        ValidateTemplates();
    } catch (const SceneError& e) {
        // Nothing of a half-built scene is kept.
        for (size_t i = firstNode; i < nodes_.size(); ++i) nodes_[i]->destroyPending_ = true;
        anyDestroyPending_ = true;
        DestroyPending();
        throw SceneError(std::string(e.what()).find(scene_->file) == 0 ? e.what() : scene_->file + ": " + e.what());
    }
    // Art baked apart that the scene shows as it loads is kept until the game says otherwise.
    std::vector<const SceneNode*> shown;
    for (size_t i = firstNode; i < nodes_.size(); ++i)
        if (nodes_[i]->activeInHierarchy()) shown.push_back(nodes_[i].get());
    KeepArtOf(shown);
    for (auto& [b, desc] : binds) b->Awake();
}

void World::ValidateTemplates() {
    // Build each template once out of sight and bind it, so a bad template fails the load
    // instead of the first clone.
    for (auto& t : scene_->templates) {
        std::vector<std::pair<Behaviour*, const BehaviourDesc*>> binds;
        std::vector<SceneNode*> created;
        size_t firstNode = nodes_.size();
        bool failed = false;
        std::string message;
        try {
            SceneNode* root = Build(t->root, nullptr, &binds, &created);
            BindAll(binds, root, scene_->file + ", template '" + t->name + "'");
        } catch (const SceneError& e) {
            failed = true;
            message = e.what();
        }
        // The trial nodes go whether or not binding worked. That is why the error is kept as text
        // and thrown after the cleanup. Their behaviours are bound but get no Awake.
        for (size_t i = firstNode; i < nodes_.size(); ++i) nodes_[i]->destroyPending_ = true;
        anyDestroyPending_ = true;
        DestroyPending();
        if (failed) throw SceneError(message);
    }
}

// Results come in creation order. Marked nodes are skipped although they are still in nodes_, so a
// search misses a node as soon as it is destroyed.
std::vector<SceneNode*> World::FindNodes(const std::string& path, bool activeOnly) const {
    auto parts = SplitPath(path);
    std::vector<SceneNode*> out;
    for (auto& n : nodes_) {
        if (n->destroyPending_) continue;
        if (activeOnly && !n->activeInHierarchy()) continue;
        if (PathMatches(n.get(), parts)) out.push_back(n.get());
    }
    return out;
}

void World::NotifyApplicationPause(bool paused) {
    if (pauseListener_) pauseListener_(paused);
    std::vector<Handle<Behaviour>> targets;
    for (Behaviour* b : behaviours_)
        if (b && !b->node_->destroyPending_ && b->node_->activeInHierarchy()) targets.emplace_back(b);
    for (auto& h : targets)
        if (Behaviour* b = h.get()) b->OnApplicationPause(paused);
}

void World::AdvanceAudio(float realDelta) {
    for (auto& n : nodes_)
        for (auto& a : n->audio) a.Advance(realDelta);
}

void World::KeepArt(const std::vector<const SceneNode*>& nodes) {
    std::vector<const SceneNode*> all;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i]) continue;
        all.push_back(nodes[i]);
        // The list grows while it is walked, starting at the node just added, until no children
        // are left. A root with children A and B, where A has child C, gives root, A, B, C.
        for (size_t k = all.size() - 1; k < all.size(); ++k) all.insert(all.end(), all[k]->children().begin(), all[k]->children().end());
    }
    KeepArtOf(all);
}

// Each call replaces the earlier extra art. With own art A, B and extra C, a call that finds D
// gives A, B, D and raises the version. Textures without a path are left out, and duplicates are
// added once.
void World::KeepArtOf(const std::vector<const SceneNode*>& nodes) {
    std::vector<TextureRef> art(sceneArt_.textures.begin(), sceneArt_.textures.begin() + static_cast<std::ptrdiff_t>(sceneOwnArt_));
    for (const SceneNode* n : nodes) {
        if (!n->sprite || !n->sprite->sprite) continue;
        const TextureRef& t = n->sprite->sprite->texture;
        if (t && !t->path.empty() && std::none_of(art.begin(), art.end(), [&](const TextureRef& r) { return r == t; }))
            art.push_back(t);
    }
    // An unchanged list keeps its version, so a version change means that the textures differ or a
    // scene was loaded.
    if (art == sceneArt_.textures) return;
    sceneArt_.textures = std::move(art);
    ++sceneArt_.version;
}

void World::BuildDrawList(DrawList& out) const {
    out.items.clear();
    out.art = &sceneArt_;
    out.upcoming = &upcomingArt_;
    for (auto& n : nodes_) {
        if (n->destroyPending_ || !n->activeInHierarchy()) continue;
        bool hasSprite = n->sprite && n->sprite->enabled && n->sprite->sprite;
        bool hasText = n->text && n->text->enabled && !n->text->text.empty();
        if (!hasSprite && !hasText) continue;
        Vec3 pos = n->worldPosition();
        float rot = n->worldRotation();
        Vec2 scale = n->worldScale();
        if (hasSprite) {
            DrawItem it;
            it.sprite = n->sprite->sprite.get();
            it.position = pos;
            it.rotation = rot;
            it.scale = scale;
            it.color = n->sprite->color;
            it.flipX = n->sprite->flipX;
            it.flipY = n->sprite->flipY;
            it.order = n->sprite->order;
            it.seq = n->id() * 2;
            out.items.push_back(it);
        }
        if (hasText) {
            DrawItem it;
            it.text = &*n->text;
            it.position = pos;
            it.rotation = rot;
            it.scale = scale;
            it.color = n->text->color;
            it.order = n->text->order;
            it.seq = n->id() * 2 + 1;
            out.items.push_back(it);
        }
    }
    std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return a.seq < b.seq;
    });
}

}  // namespace platform
