#pragma once
// The promotion nodes as both scenes' files name them, bound once: the ads label pinned to the
// view's corner and the row of three icon buttons, which each scene adds to its own panel.
// The row's filling is promotion's (promotion/PromotionIcons.h takes these nodes as a row).
#include <array>
#include <cstddef>
#include <functional>

#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"

namespace platform {
struct Camera;
class FieldBinder;
}  // namespace platform

namespace rb::ui {

class ButtonPanel;

struct PromotionIconNodes {
    platform::NodeRef promotionAdsLabel, promotionComponents, icon1Bt, icon2Bt, icon3Bt, icon1, icon2, icon3;
    // The icon buttons' rest positions.
    platform::Vec3 icon1BtPos, icon2BtPos, icon3BtPos;

    void Bind(platform::FieldBinder& b);
    // The label's top-left corner on the safe area's top-left corner (the view's when nothing
    // covers it), on every screen shape.
    void PlaceAdsLabel(const platform::Camera& camera) const;
    // The three icon buttons with their handlers (icon1Bt first) on one layer of the panel.
    void AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift,
                    std::array<std::function<void()>, 3> icons);
    // The same with the scene's handlers OnPromotionIcon1Click to OnPromotionIcon3Click.
    template <class Scene>
    void AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, Scene* scene) {
        AddButtons(panel, layer, pressShift,
                   {[scene] { scene->OnPromotionIcon1Click(); }, [scene] { scene->OnPromotionIcon2Click(); },
                    [scene] { scene->OnPromotionIcon3Click(); }});
    }
};

}  // namespace rb::ui
