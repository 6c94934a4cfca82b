// The promotion side as the home menu uses it: the house-ad guard of the input, the exit
// dialog's icon row and the icon presses. Placeholders until the app-data service lands: no
// house-ad ever shows, and the promotion switch is off, so the row stays hidden.
#include "home/HomeController.h"
#include "home/NodeOps.h"

namespace rb {

bool HomeController::PromotionInterstitialShowing() { return false; }
void HomeController::ClosePromotionInterstitial() {}

void HomeController::RebuildPromotionIconRow() { nodeops::SetActive(promotionComponents, false); }

void HomeController::OnPromotionIcon1Click() {}
void HomeController::OnPromotionIcon2Click() {}
void HomeController::OnPromotionIcon3Click() {}

}  // namespace rb
