// The exit dialog's promotion icon row and the icon presses, through the shared icon row.
#include "home/HomeController.h"
#include "promotion/PromotionIcons.h"

namespace rb {

void HomeController::RebuildPromotionIconRow() {
    RebuildPromotionIcons(IconRow(promotionIcons));
}

void HomeController::OnPromotionIcon1Click() { OnPromotionIconClick(1); }
void HomeController::OnPromotionIcon2Click() { OnPromotionIconClick(2); }
void HomeController::OnPromotionIcon3Click() { OnPromotionIconClick(3); }

}  // namespace rb
