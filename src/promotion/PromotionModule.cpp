#include "promotion/PromotionModule.h"

#include <optional>
#include <string>

#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "promotion/MyAPIController.h"
#include "promotion/PromotionInterstitialController.h"

namespace rb {

namespace {

// One promotion slot in the trace: its package name, loaded flag and texture size (null when absent).
void WriteSlot(platform::JsonWriter& w, const std::optional<std::string>& packageName, bool loaded,
               const platform::TextureRef& texture) {
    w.BeginObject();
    w.Field("packageName", packageName);
    w.Field("loaded", loaded);
    w.Key("width");
    if (texture) w.Value(texture->width); else w.Null();
    w.Key("height");
    if (texture) w.Value(texture->height); else w.Null();
    w.EndObject();
}

// The same keys are written with or without a service, so a reader of the trace can rely on its
// shape. Reads through api need the null check; the static slot queries answer without a service
// themselves.
void WriteAppData(platform::World&, platform::JsonWriter& w) {
    MyAPIController* api = MyAPIController::instance.get();
    w.BeginObject();
    w.Field("instance", api != nullptr);
    auto number = [&](const char* key, std::optional<int> v) {
        w.Key(key);
        if (v) w.Value(*v); else w.Null();
    };
    // The int is wrapped explicitly because a conditional expression cannot mix a plain int with
    // std::nullopt.
    number("redirectCode", api ? std::optional<int>(api->apiData.redirectCode) : std::nullopt);
    number("currentVersionCode", api ? std::optional<int>(api->apiData.currentVersionCode) : std::nullopt);
    w.Field("redirectUrl", api ? api->apiData.redirectUrl : std::nullopt);
    w.Field("redirectDesc", api ? api->apiData.redirectDesc : std::nullopt);
    number("promotionEnabled", api ? std::optional<int>(api->apiData.promotionEnabled) : std::nullopt);
    w.Key("slots").BeginObject();
    w.Key("interstitial");
    WriteSlot(w, MyAPIController::PromotionInterstitialPackageName(), MyAPIController::IsPromotionInterstitialLoaded(),
              MyAPIController::PromotionInterstitialTexture());
    w.Key("icon1");
    WriteSlot(w, MyAPIController::PromotionIcon1PackageName(), MyAPIController::IsPromotionIcon1Loaded(),
              MyAPIController::PromotionIcon1Texture());
    w.Key("icon2");
    WriteSlot(w, MyAPIController::PromotionIcon2PackageName(), MyAPIController::IsPromotionIcon2Loaded(),
              MyAPIController::PromotionIcon2Texture());
    w.Key("icon3");
    WriteSlot(w, MyAPIController::PromotionIcon3PackageName(), MyAPIController::IsPromotionIcon3Loaded(),
              MyAPIController::PromotionIcon3Texture());
    w.EndObject();
    w.Field("promotionShowCount", api ? api->promotionShowCount : 0);
    w.Field("interstitialShowing", MyAPIController::IsPromotionInterstitialShowing());
    w.EndObject();
}

}  // namespace

void RegisterPromotionModule(platform::BehaviourRegistry& registry, platform::DriverHooks& hooks) {
    registry.Register<MyAPIController>("MyAPIController");
    registry.Register<PromotionInterstitialController>("PromotionInterstitialController");

    hooks.AddCommand("fetch-appdata", 0, [](platform::World&, const std::vector<std::string>&, std::string* error) {
        MyAPIController* api = MyAPIController::instance.get();
        if (!api) {
            *error = "fetch-appdata: there is no app-data service (MyAPIController) in this run; the home scene holds it";
            return false;
        }
        // Success means the fetch was started, not finished: it runs over later frames, so a trace
        // taken at once can still hold the old document.
        api->GetDataFromServer();
        return true;
    });
    hooks.AddCommand("house-ad", 0, [](platform::World&, const std::vector<std::string>&, std::string*) {
        // Succeeds even when nothing is shown, for example on a second call in one process;
        // interstitialShowing and promotionShowCount in the trace tell the outcome.
        MyAPIController::ShowPromotionInterstitial();
        return true;
    });
    hooks.AddSection("appdata", WriteAppData);
}

}  // namespace rb
