#pragma once
// The coin offer's nodes (the reward layer and its buttons) as both scenes' files name them,
// bound once; each scene adds the offer's buttons to its own panel with its own handlers.
//
//   ui::CoinOfferNodes coinOffer;                              // a controller field
//   coinOffer.AddButtons(buttonPanel, COIN_OFFER, 0.02f, [this] { OnRewardVideoBtClick(); },
//                        [this] { OnRewardCloseBtClick(); }, nullptr);
//   ui::UpdateVideoRewardBt(coinOffer);                        // ui/CoinOffer.h
#include <cstddef>
#include <functional>

#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"

namespace platform {
class FieldBinder;
}

namespace rb::ui {

class ButtonPanel;

struct CoinOfferNodes {
    platform::NodeRef rewardLayer, rewardVideoBt, rewardFbInviteBt, rewardCloseBt, rewardVideoIcon, rewardCoinLayer,
        rewardWaitingText;
    // The buttons' rest positions.
    platform::Vec3 rewardVideoPos, rewardFbInvitePos, rewardClosePos;

    void Bind(platform::FieldBinder& b);
    // The video, close and invite buttons, in that order, on one layer of the panel. A null
    // handler: the release only ends the press.
    void AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, std::function<void()> video,
                    std::function<void()> close, std::function<void()> invite);
};

}  // namespace rb::ui
