#pragma once
// Tests only: builds the promotion icon row as if the promotion switch were on (the game's switch
// stays off). Defined beside the rebuild in src/promotion/PromotionIcons.cpp.
namespace rb {
extern bool promotionIconsForcedOnForTests;

namespace test {
struct ForcePromotionIconsOn {
    ForcePromotionIconsOn() { promotionIconsForcedOnForTests = true; }
    ~ForcePromotionIconsOn() { promotionIconsForcedOnForTests = false; }
};
}  // namespace test
}  // namespace rb
