#pragma once
// The rate-us dialog's handlers, written once for both scenes: a scene controller derives from
// RateUsHandlers<itself> and gives its dialog (its rateUs nodes with its click and thank-you
// lines) through RateUs().
//
//   class HomeController : public platform::Behaviour, public ui::RateUsHandlers<HomeController> {
//       friend class ui::RateUsHandlers<HomeController>;
//       ui::RateUsDialog RateUs() const { return rateUs.Dialog(btClick, &kHomeThanks); }
//   };
#include "platform/core/FrameRoutine.h"
#include "ui/RateUsDialog.h"

namespace rb::ui {

template <class Scene>
class RateUsHandlers {
public:
    void RatingDialogActive() { OpenRateUsDialog(scene().RateUs()); }
    void OnRatingCloseBtClick() { CloseRateUsDialog(scene().RateUs()); }
    void OnRatingStar1Click() { OnRatingStarClick(1); }
    void OnRatingStar2Click() { OnRatingStarClick(2); }
    void OnRatingStar3Click() { OnRatingStarClick(3); }
    void OnRatingStar4Click() { OnRatingStarClick(4); }
    void OnRatingStar5Click() { OnRatingStarClick(5); }
    // One second of real time after a rating of four or five stars: the store page.
    platform::FrameRoutine GotoRateSched(float overTime) {
        return RedirectToStore(scene().world(), scene().rateUs.rateUsDialog, overTime);
    }

private:
    Scene& scene() { return static_cast<Scene&>(*this); }
    void OnRatingStarClick(int n) {
        if (RateWithStars(scene().RateUs(), n)) scene().StartRoutine(GotoRateSched(1.0f));
    }
};

}  // namespace rb::ui
