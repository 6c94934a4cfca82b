#include "platform/behaviours/SafeAreaFit.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/core/FieldBinder.h"

namespace platform {

bool SafeAreaFit::ParseAnchor(const std::string& w, Vec2* out) {
    struct Word {
        const char* word;
        Vec2 anchor;
    };
    static const Word kWords[] = {{"centre", {0, 0}},       {"top", {0, 1}},        {"bottom", {0, -1}},
                                  {"left", {-1, 0}},        {"right", {1, 0}},      {"top-left", {-1, 1}},
                                  {"top-right", {1, 1}},    {"bottom-left", {-1, -1}}, {"bottom-right", {1, -1}}};
    for (const Word& k : kWords)
        if (w == k.word) {
            *out = k.anchor;
            return true;
        }
    return false;
}

void SafeAreaFit::Bind(FieldBinder& b) { b.String("anchor", anchor); }

void SafeAreaFit::Awake() {
    if (!ParseAnchor(anchor, &anchor_)) {
        Log::Error("SafeAreaFit on '" + node().path() + "': anchor '" + anchor +
                   "' is not one of centre, top, bottom, left, right, top-left, top-right, bottom-left, bottom-right; "
                   "it stays centred");
        anchor_ = {0, 0};
    }
    restPosition_ = node().localPosition;
    restScale_ = node().localScale;
    Apply();
}

void SafeAreaFit::MoveTo(const Vec3& designPosition) {
    restPosition_ = designPosition;
    Apply();
}

void SafeAreaFit::RefitAll(World& world) {
    for (auto& n : world.nodes())
        for (auto& b : n->behaviours())
            if (auto* f = dynamic_cast<SafeAreaFit*>(b.get()); f && f->laidOutFor_.Changed(world.camera())) f->Apply();
}

void SafeAreaFit::Update() {
    if (laidOutFor_.Changed(world().camera())) Apply();
}

void SafeAreaFit::Apply() {
    const Camera& cam = world().camera();
    laidOutFor_.Changed(cam);
    const float k = FitScale(cam);
    node().localPosition = FitToSafeArea(cam, restPosition_, anchor_);
    node().localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
}

}  // namespace platform
