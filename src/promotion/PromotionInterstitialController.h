#pragma once
// PromotionInterstitialController: the house-ad on the root of its template. MyAPIController
// clones the template and calls SetTexture, which sizes the picture to the screen and slides it in
// from the right. A press that begins and ends on the close button closes it; on play-now or the
// picture it opens the promoted app's store page after 0.1 s of scaled time, then closes.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Texture.h"
#include "platform/core/FieldBinder.h"
#include "ui/ViewSize.h"

namespace rb {

class PromotionInterstitialController : public platform::Behaviour {
public:
    // Scene references: the ad picture (sprite and touch shape) and the two buttons.
    platform::NodeRef interAd, closeBt, playNowBt;

    // Seconds of the slide-in, and of the wait before the store page opens.
    static constexpr float SHOW_ANIM_SECONDS = 0.35f;
    static constexpr float GO_TO_STORE_SECONDS = 0.1f;

    void Bind(platform::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    // Puts tex on the picture by the slot sprite rule, fits it to 95 % of the screen and starts
    // the slide-in from beyond the right edge.
    void SetTexture(const platform::TextureRef& tex);
    // Moves the picture from where it is to the centre line over overTime seconds of scaled time.
    platform::FrameRoutine InterAdsShowAnim(float overTime);
    // Opens the promoted app's store page (when the document names one).
    void OnAdClick();
    // Waits sec seconds of scaled time, opens the store page, brings the banner back and closes.
    platform::FrameRoutine GoToStore(std::string packageName, float sec);
    // Brings the banner back and closes.
    void OnCloseClick();

    // Read by tests.
    platform::NodeRef selectedObj;
    platform::Vec3 closeScl{1, 1, 1}, playNowScl{1, 1, 1};

private:
    void OnPointerDown();
    void OnPointerUp();
    // The close button in the safe area's top-right corner, Play now at its bottom, both sized by
    // the view's one fitting rule; again whenever the view changes.
    void FitButtons();
    platform::Vec3 closeDesignPos, closeDesignScl{1, 1, 1}, playNowDesignPos, playNowDesignScl{1, 1, 1};
    ui::ViewSize laidOutFor;
    // Both buttons back to their rest scale.
    void RestoreButtons();
};

}  // namespace rb
