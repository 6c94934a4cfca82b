#pragma once
// A weak reference to one audio source of a node: the node and the source's index.
// Reads as empty once the node is gone; calls through an empty reference do nothing.
#include "platform/core/SceneNode.h"

namespace platform {

class AudioRef {
public:
    AudioRef() = default;
    AudioRef(SceneNode* node, int index) : node_(node), index_(index) {}
    // The source, or nullptr.
    AudioSource* get() const {
        SceneNode* n = node_.get();
        if (!n || index_ < 0 || index_ >= static_cast<int>(n->audio.size())) return nullptr;
        return &n->audio[static_cast<size_t>(index_)];
    }
    explicit operator bool() const { return get() != nullptr; }
    bool isPlaying() const { auto* a = get(); return a && a->isPlaying(); }
    void Play() const { if (auto* a = get()) a->Play(); }
    void PlayDelayed(float d) const { if (auto* a = get()) a->PlayDelayed(d); }
    void Pause() const { if (auto* a = get()) a->Pause(); }
    void Stop() const { if (auto* a = get()) a->Stop(); }
    void setPitch(float p) const { if (auto* a = get()) a->setPitch(p); }

private:
    NodeRef node_;
    int index_ = -1;
};

// The node's audio sources in order, as references (missing ones read as empty).
inline AudioRef TakeAudio(SceneNode& node, int index) { return AudioRef(&node, index); }

}  // namespace platform
