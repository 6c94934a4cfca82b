#pragma once
// SafeAreaFit: keeps a group laid over the picture (a dialog, a button row, a corner button) inside
// the safe area of every view, by the view's one sizing rule (FitScale, FitToSafeArea): the group
// is scaled down to fit, never up, and keeps its place relative to its anchor.
//
//   {"name": "exitDialog", ..., "behaviours": [{"type": "SafeAreaFit", "fields": {"anchor": "centre"}}]}
//
// anchor: "centre", "top", "bottom", "left", "right", "top-left", "top-right", "bottom-left" or
// "bottom-right". The node's scene position and scale are its place and size in the reference 9:16
// view; it is laid out again whenever the view or its safe area changes. It sits on a scene root
// (or under a parent at the origin at scale 1): its place is in the world's units.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/base/Math.h"
#include "platform/render/ViewLayout.h"

namespace platform {

class World;

class SafeAreaFit : public Behaviour {
public:
    std::string anchor = "centre";

    // The anchor word as -1, 0, +1 in x and y; false for an unknown word.
    static bool ParseAnchor(const std::string& word, Vec2* out);

    // Gives the node a new place in the reference view (a pointer that moves between buttons)
    // and puts it there at once.
    void MoveTo(const Vec3& designPosition);
    // Lays out at once every fitted node of the world whose layout is older than the view, so that
    // a controller can take rest positions after a change of the view in the same frame.
    static void RefitAll(World& world);

    void Bind(FieldBinder& b) override;
    void Awake() override;
    void Update() override;

private:
    void Apply();
    Vec2 anchor_{0, 0};
    Vec3 restPosition_, restScale_{1, 1, 1};
    LaidOutView laidOutFor_;
};

}  // namespace platform
