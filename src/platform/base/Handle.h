#pragma once
// Weak references. Every engine object that game code may point at (nodes, behaviours, templates)
// derives from Trackable; a Handle<T> to it reads as empty once the object is destroyed.
// Single-threaded by design, so the shared control block is a plain counter.
#include <cstdint>
#include <utility>

namespace platform {

class Trackable;

struct Lifeline {
    Trackable* target;
    uint32_t refs;
};

class Trackable {
public:
    Trackable() : life_(new Lifeline{this, 1}) {}
    virtual ~Trackable() {
        life_->target = nullptr;
        if (--life_->refs == 0) delete life_;
    }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    Lifeline* lifeline() const { return life_; }

private:
    Lifeline* life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* t) { Attach(t ? static_cast<Trackable*>(t)->lifeline() : nullptr); }  // NOLINT(implicit)
    Handle(const Handle& o) { Attach(o.life_); }
    Handle(Handle&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
    Handle& operator=(const Handle& o) {
        if (this != &o) { Release(); Attach(o.life_); }
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) { Release(); life_ = std::exchange(o.life_, nullptr); }
        return *this;
    }
    Handle& operator=(T* t) { return *this = Handle(t); }
    ~Handle() { Release(); }

    // The target, or nullptr once it has been destroyed (or was never set).
    T* get() const { return life_ && life_->target ? static_cast<T*>(life_->target) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* t) const { return get() == t; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    void reset() { Release(); }

private:
    void Attach(Lifeline* l) {
        life_ = l;
        if (life_) ++life_->refs;
    }
    void Release() {
        if (life_ && --life_->refs == 0) delete life_;
        life_ = nullptr;
    }
    Lifeline* life_ = nullptr;
};

}  // namespace platform
