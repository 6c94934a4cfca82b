#include "promotion/PromotionIcons.h"

#include <optional>
#include <string>

#include "platform/render/Texture.h"
#include "promotion/MyAPIController.h"
#include "promotion/PromotionSprite.h"
#include "ui/StoreLink.h"

namespace rb {

namespace {

platform::TextureRef IconTexture(int slot) {
    switch (slot) {
        case 1: return MyAPIController::PromotionIcon1Texture();
        case 2: return MyAPIController::PromotionIcon2Texture();
        case 3: return MyAPIController::PromotionIcon3Texture();
        default: return nullptr;
    }
}

std::optional<std::string> IconPackageName(int slot) {
    switch (slot) {
        case 1: return MyAPIController::PromotionIcon1PackageName();
        case 2: return MyAPIController::PromotionIcon2PackageName();
        case 3: return MyAPIController::PromotionIcon3PackageName();
        default: return std::nullopt;
    }
}

}  // namespace

void RebuildPromotionIcons(const PromotionIconRow& row) {
    if (MyAPIController::IsPromotionEnabled()) FillPromotionIcons(row);
    else HidePromotionIcons(row);
}

void FillPromotionIcons(const PromotionIconRow& row) {
    bool anyBuilt = false;
    // Each loaded icon goes on its node and shows its button; a missing one hides its button.
    for (int i = 0; i < 3; ++i) {
        platform::SceneNode* button = row.buttons[static_cast<std::size_t>(i)].get();
        platform::SceneNode* icon = row.icons[static_cast<std::size_t>(i)].get();
        platform::TextureRef texture = IconTexture(i + 1);
        if (texture) {
            if (icon) {
                if (!icon->sprite) icon->sprite.emplace();
                icon->sprite->sprite = MakeSlotSprite("promotionIcon" + std::to_string(i + 1), texture);
            }
            if (button) button->SetActive(true);
            anyBuilt = true;
        } else if (button) {
            button->SetActive(false);
        }
    }
    // The row shows only with at least one icon in it.
    if (platform::SceneNode* group = row.promotionComponents.get()) group->SetActive(anyBuilt);
}

void HidePromotionIcons(const PromotionIconRow& row) {
    if (platform::SceneNode* group = row.promotionComponents.get()) group->SetActive(false);
}

void OnPromotionIconClick(int slot) {
    std::optional<std::string> packageName = IconPackageName(slot);
    if (!packageName) return;
    // The store link refuses (and logs) a name that is not a store package name.
    ui::OpenStorePage(*packageName);
}

}  // namespace rb
