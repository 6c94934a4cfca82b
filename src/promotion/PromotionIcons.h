#pragma once
// The promotion icon row shared by the race and home scenes: the rebuild that fills it from the
// icon slots, and the icon press that opens the promoted app's store page.
//
//   PromotionIconRow row = IconRow(promotionIcons);   // a scene's ui::PromotionIconNodes
//   RebuildPromotionIcons(row);     // pause layer shown for a pause, reward layer closed, exit dialog
//   HidePromotionIcons(row);        // the cases that never show the row
//   void GameController::OnPromotionIcon2Click() { OnPromotionIconClick(2); }
#include <array>

#include "platform/core/SceneNode.h"
#include "ui/PromotionIconNodes.h"

namespace rb {

struct PromotionIconRow {
    platform::NodeRef promotionComponents;         // the group; its active flag is the row's visibility
    std::array<platform::NodeRef, 3> buttons;       // icon1Bt, icon2Bt, icon3Bt
    std::array<platform::NodeRef, 3> icons;         // icon1, icon2, icon3: their sprites show the pictures
};

// The row of a scene's promotion nodes.
inline PromotionIconRow IconRow(const ui::PromotionIconNodes& nodes) {
    return {nodes.promotionComponents,
            {nodes.icon1Bt, nodes.icon2Bt, nodes.icon3Bt},
            {nodes.icon1, nodes.icon2, nodes.icon3}};
}

// With the promotion switch on, fills the row (FillPromotionIcons); the switch is off in the
// game, so the row ends hidden.
void RebuildPromotionIcons(const PromotionIconRow& row);
// Puts each loaded icon on its node and shows its button, hides the buttons of missing icons,
// and shows the row when at least one icon was built (hides it otherwise).
void FillPromotionIcons(const PromotionIconRow& row);
// Hides the row.
void HidePromotionIcons(const PromotionIconRow& row);
// The press of icon slot 1, 2 or 3: opens its app's store page when the document names one.
void OnPromotionIconClick(int slot);

}  // namespace rb
