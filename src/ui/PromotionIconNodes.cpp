#include "ui/PromotionIconNodes.h"

#include <utility>

#include "platform/render/ViewLayout.h"
#include "platform/core/FieldBinder.h"
#include "ui/ButtonPanel.h"

namespace rb::ui {

void PromotionIconNodes::Bind(platform::FieldBinder& b) {
    b.Node("promotionAdsLabel", promotionAdsLabel);
    b.Node("promotionComponents", promotionComponents);
    b.Node("icon1Bt", icon1Bt);
    b.Node("icon2Bt", icon2Bt);
    b.Node("icon3Bt", icon3Bt);
    b.Node("icon1", icon1);
    b.Node("icon2", icon2);
    b.Node("icon3", icon3);
}

void PromotionIconNodes::PlaceAdsLabel(const platform::Camera& camera) const {
    platform::SceneNode* label = promotionAdsLabel.get();
    if (!label || !label->sprite || !label->sprite->sprite) return;
    const platform::SafeRect safe = platform::SafeWorldRect(camera);
    const float w = label->sprite->sprite->width() * label->localScale.x;
    const float h = label->sprite->sprite->height() * label->localScale.y;
    platform::Vec3 p = label->worldPosition();
    label->SetWorldPosition({safe.left + w / 2, safe.top - h / 2, p.z});
}

void PromotionIconNodes::AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift,
                                    std::array<std::function<void()>, 3> icons) {
    panel.buttons.push_back({&icon1Bt, &icon1BtPos, std::move(icons[0]), layer, pressShift});
    panel.buttons.push_back({&icon2Bt, &icon2BtPos, std::move(icons[1]), layer, pressShift});
    panel.buttons.push_back({&icon3Bt, &icon3BtPos, std::move(icons[2]), layer, pressShift});
}

}  // namespace rb::ui
