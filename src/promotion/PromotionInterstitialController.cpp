#include "promotion/PromotionInterstitialController.h"

#include "platform/core/World.h"
#include "platform/render/SpriteAsset.h"
#include "platform/render/ViewLayout.h"
#include "promotion/AdmobUtils.h"
#include "promotion/MyAPIController.h"
#include "promotion/PromotionSprite.h"
#include "ui/StoreLink.h"

namespace rb {

namespace {

// A screen taller than this (height over width) is fitted by its width, a shorter one by its height.
constexpr float kFitByWidthRatio = 1.6666666f;
// Share of the screen the picture fills in the fitted dimension.
constexpr float kScreenShare = 0.95f;
// Press feedback on the buttons.
constexpr float kPressScale = 1.01f;

}  // namespace

void PromotionInterstitialController::Bind(platform::FieldBinder& b) {
    b.Node("interAd", interAd);
    b.Node("closeBt", closeBt);
    b.Node("playNowBt", playNowBt);
}

void PromotionInterstitialController::Start() {
    if (platform::SceneNode* n = closeBt.get()) {
        closeDesignPos = n->localPosition;
        closeDesignScl = n->localScale;
    }
    if (platform::SceneNode* n = playNowBt.get()) {
        playNowDesignPos = n->localPosition;
        playNowDesignScl = n->localScale;
    }
    laidOutFor.Changed(world().camera());
    FitButtons();
}

void PromotionInterstitialController::FitButtons() {
    const platform::Camera& cam = world().camera();
    const float k = platform::FitScale(cam);
    if (platform::SceneNode* n = closeBt.get()) {
        n->localPosition = platform::FitToSafeArea(cam, closeDesignPos, {1, 1});
        n->localScale = closeScl = {closeDesignScl.x * k, closeDesignScl.y * k, closeDesignScl.z};
    }
    if (platform::SceneNode* n = playNowBt.get()) {
        n->localPosition = platform::FitToSafeArea(cam, playNowDesignPos, {0, -1});
        n->localScale = playNowScl = {playNowDesignScl.x * k, playNowDesignScl.y * k, playNowDesignScl.z};
    }
}

void PromotionInterstitialController::SetTexture(const platform::TextureRef& tex) {
    platform::SceneNode* ad = interAd.get();
    if (!ad || !tex) return;
    // The slot sprite on the picture; its touch area follows the picture's size.
    platform::SpriteRef sprite = MakeSlotSprite("promotionInterstitial", tex);
    if (!ad->sprite) ad->sprite.emplace();
    ad->sprite->sprite = sprite;
    if (ad->shape) {
        ad->shape->kind = platform::TriggerShape::Kind::Box;
        ad->shape->size = {sprite->width(), sprite->height()};
        ad->shape->offset = {0, 0};
    }
    // The view and the picture in world units.
    const platform::Camera& camera = world().camera();
    const float worldHeight = camera.halfHeight * 2;
    const float worldWidth = worldHeight * static_cast<float>(camera.screenWidth) / static_cast<float>(camera.screenHeight);
    const float spriteWidth = sprite->width();
    const float spriteHeight = sprite->height();
    // Fit by height on a screen wider than 3 by 5, else by width.
    float scale = 0;
    float shownWidth = 0;
    if (worldHeight / worldWidth < kFitByWidthRatio) {
        scale = kScreenShare * worldHeight / spriteHeight;
        shownWidth = scale * spriteWidth;
    } else {
        scale = kScreenShare * worldWidth / spriteWidth;
        shownWidth = kScreenShare * worldWidth;
    }
    // The picture takes that scale on both axes.
    ad->localScale = {scale, scale, 1};
    // The picture waits just off the right screen edge (its left edge on it), same y and depth.
    platform::Vec3 p = ad->worldPosition();
    p.x = worldWidth / 2 + shownWidth / 2;
    ad->SetWorldPosition(p);
    // Then it slides in.
    StartRoutine(InterAdsShowAnim(SHOW_ANIM_SECONDS));
}

platform::FrameRoutine PromotionInterstitialController::InterAdsShowAnim(float overTime) {
    platform::SceneNode* ad = interAd.get();
    if (!ad) co_return;
    // From where the picture is to the camera's centre line, in scaled time.
    const float originX = ad->worldPosition().x;
    const double start = world().time().gameTime();
    // Each frame the picture moves on by the time gone; the node may go at any frame.
    while (world().time().gameTime() - start < overTime) {
        ad = interAd.get();
        if (!ad) co_return;
        const float fraction = static_cast<float>((world().time().gameTime() - start) / overTime);
        platform::Vec3 p = ad->worldPosition();
        p.x = platform::Lerp(originX, 0, fraction);
        ad->SetWorldPosition(p);
        co_await platform::NextFrame{};
    }
    // The slide ends exactly on the centre line.
    if ((ad = interAd.get())) {
        platform::Vec3 p = ad->worldPosition();
        p.x = 0;
        ad->SetWorldPosition(p);
    }
}

void PromotionInterstitialController::Update() {
    if (laidOutFor.Changed(world().camera())) FitButtons();
    const platform::InputState& input = world().input();
    if (input.pointerDown) {
        OnPointerDown();
        return;
    }
    if (input.pointerUp) OnPointerUp();
    if (input.pointerCancel) {
        // The system took the touch: the pressed button goes back and nothing runs.
        RestoreButtons();
        selectedObj.reset();
    }
}

void PromotionInterstitialController::RestoreButtons() {
    if (platform::SceneNode* n = closeBt.get()) n->localScale = closeScl;
    if (platform::SceneNode* n = playNowBt.get()) n->localScale = playNowScl;
}

void PromotionInterstitialController::OnPointerDown() {
    const platform::Vec3 point = world().camera().ScreenToWorld(world().input().pointer);
    const auto hits = world().OverlapPoint(point);
    // First pass: the buttons, with press feedback.
    for (const platform::PointHit& hit : hits) {
        if (hit.node == closeBt.get() || hit.node == playNowBt.get()) {
            selectedObj = hit.node;
            hit.node->localScale = hit.node->localScale * kPressScale;
            return;
        }
    }
    // Second pass: the picture.
    for (const platform::PointHit& hit : hits) {
        if (hit.node == interAd.get()) {
            selectedObj = hit.node;
            return;
        }
    }
}

void PromotionInterstitialController::OnPointerUp() {
    RestoreButtons();
    const platform::Vec3 point = world().camera().ScreenToWorld(world().input().pointer);
    const auto hits = world().OverlapPoint(point);
    platform::SceneNode* selected = selectedObj.get();
    // A press acts only when it began and ended on the same target; buttons before the picture.
    bool matched = false;
    for (const platform::PointHit& hit : hits) {
        if (!selected || hit.node != selected) continue;
        if (hit.node == closeBt.get()) {
            OnCloseClick();
            matched = true;
            break;
        }
        if (hit.node == playNowBt.get()) {
            OnAdClick();
            matched = true;
            break;
        }
    }
    if (!matched) {
        for (const platform::PointHit& hit : hits) {
            if (selected && hit.node == selected && hit.node == interAd.get()) {
                OnAdClick();
                break;
            }
        }
    }
    selectedObj.reset();
}

void PromotionInterstitialController::OnAdClick() {
    std::optional<std::string> packageName = MyAPIController::PromotionInterstitialPackageName();
    if (!packageName) return;
    StartRoutine(GoToStore(*packageName, GO_TO_STORE_SECONDS));
}

platform::FrameRoutine PromotionInterstitialController::GoToStore(std::string packageName, float sec) {
    co_await platform::WaitSeconds{sec};
    // The store link refuses (and logs) a name that is not a store package name.
    ui::OpenStorePage(packageName);
    AdmobUtils::showAdmobBanner();
    world().Destroy(&node());
}

void PromotionInterstitialController::OnCloseClick() {
    AdmobUtils::showAdmobBanner();
    world().Destroy(&node());
}

}  // namespace rb
