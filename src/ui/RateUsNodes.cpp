#include "ui/RateUsNodes.h"

#include <utility>

#include "platform/core/FieldBinder.h"
#include "ui/ButtonPanel.h"

namespace rb::ui {

void RateUsNodes::Bind(platform::FieldBinder& b) {
    b.Node("rateUsDialog", rateUsDialog);
    b.Node("ratingThanksText", ratingThanksText);
    b.Node("star1", star1);
    b.Node("star2", star2);
    b.Node("star3", star3);
    b.Node("star4", star4);
    b.Node("star5", star5);
    b.Node("ratingCloseBt", ratingCloseBt);
    b.Node("ratingCloseBtText", ratingCloseBtText);
    b.Sprite("doneTextSprite", doneTextSprite);
    b.Sprite("laterTextSprite", laterTextSprite);
    b.Sprite("starRatedSprite", starRatedSprite);
    b.Sprite("starNoRateSprite", starNoRateSprite);
}

RateUsDialog RateUsNodes::Dialog(const platform::AudioRef& click, const ThanksTexts* thanks) const {
    return {rateUsDialog,    ratingThanksText, {star1, star2, star3, star4, star5}, ratingCloseBtText, doneTextSprite,
            laterTextSprite, starRatedSprite,  starNoRateSprite,                    click,             thanks};
}

void RateUsNodes::AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, std::function<void()> close,
                             std::array<std::function<void()>, 5> stars) {
    panel.buttons.push_back({&ratingCloseBt, &ratingClosePos, std::move(close), layer, pressShift});
    const std::array<platform::NodeRef*, 5> nodes{&star1, &star2, &star3, &star4, &star5};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        panel.buttons.push_back({nodes[i], nullptr, std::move(stars[i]), layer, 0});
}

}  // namespace rb::ui
