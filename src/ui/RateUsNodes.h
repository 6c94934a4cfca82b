#pragma once
// The rate-us dialog's nodes as both scenes' files name them, bound once: each scene adds its
// click and thank-you lines (Dialog) and the dialog's buttons to its own panel (AddButtons).
//
//   ui::RateUsNodes rateUs;                                    // a controller field
//   void Bind(platform::FieldBinder& b) override { rateUs.Bind(b); ... }
//   rateUs.AddButtons(buttonPanel, RATE_US, 0.02f, this);      // OnRatingCloseBtClick, OnRatingStar1Click...
#include <array>
#include <cstddef>
#include <functional>

#include "platform/core/AudioRef.h"
#include "platform/base/Math.h"
#include "platform/core/SceneNode.h"
#include "ui/RateUsDialog.h"

namespace platform {
class FieldBinder;
}

namespace rb::ui {

class ButtonPanel;

struct RateUsNodes {
    platform::NodeRef rateUsDialog, ratingThanksText, star1, star2, star3, star4, star5, ratingCloseBt,
        ratingCloseBtText;
    platform::SpriteRef doneTextSprite, laterTextSprite, starRatedSprite, starNoRateSprite;
    // The close button's rest position (the stars never move).
    platform::Vec3 ratingClosePos;

    void Bind(platform::FieldBinder& b);
    // The dialog with the scene's click sound and thank-you lines.
    RateUsDialog Dialog(const platform::AudioRef& click, const ThanksTexts* thanks) const;
    // The close button, then the five stars with their handlers (star1 first), on one layer of
    // the panel; the stars are selected but never moved.
    void AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, std::function<void()> close,
                    std::array<std::function<void()>, 5> stars);
    // The same with the scene's handlers of those names: OnRatingCloseBtClick, OnRatingStar1Click
    // to OnRatingStar5Click.
    template <class Scene>
    void AddButtons(ButtonPanel& panel, std::size_t layer, float pressShift, Scene* scene) {
        AddButtons(panel, layer, pressShift, [scene] { scene->OnRatingCloseBtClick(); },
                   {[scene] { scene->OnRatingStar1Click(); }, [scene] { scene->OnRatingStar2Click(); },
                    [scene] { scene->OnRatingStar3Click(); }, [scene] { scene->OnRatingStar4Click(); },
                    [scene] { scene->OnRatingStar5Click(); }});
    }
};

}  // namespace rb::ui
