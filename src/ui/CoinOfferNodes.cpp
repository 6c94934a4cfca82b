#include "ui/CoinOfferNodes.h"

#include <utility>

#include "platform/core/FieldBinder.h"
#include "ui/ButtonPanel.h"

namespace rb::ui {

void CoinOfferNodes::Bind(platform::FieldBinder& b) {
    b.Node("rewardLayer", rewardLayer);
    b.Node("rewardVideoBt", rewardVideoBt);
    b.Node("rewardFbInviteBt", rewardFbInviteBt);
    b.Node("rewardCloseBt", rewardCloseBt);
    b.Node("rewardVideoIcon", rewardVideoIcon);
    b.Node("rewardCoinLayer", rewardCoinLayer);
    b.Node("rewardWaitingText", rewardWaitingText);
}

void CoinOfferNodes::AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, std::function<void()> video,
                                std::function<void()> close, std::function<void()> invite) {
    panel.buttons.push_back({&rewardVideoBt, &rewardVideoPos, std::move(video), layer, pressShift});
    panel.buttons.push_back({&rewardCloseBt, &rewardClosePos, std::move(close), layer, pressShift});
    panel.buttons.push_back({&rewardFbInviteBt, &rewardFbInvitePos, std::move(invite), layer, pressShift});
}

}  // namespace rb::ui
