#pragma once
// The app-data document of the promotion server, read from its JSON body.
//
//   std::string error;
//   if (auto doc = rb::ApiDataModel::CreateFromJSON(body, &error)) apiData = std::move(*doc);
//   else log(error);                       // not a JSON object: keep the current document
//
// "Absent" (no value at all) is an empty optional; it is not the same as empty text. Every text
// read from the body is trimmed of white space at both ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Json.h"

namespace rb {

// One promoted app in a slot.
struct PromotionAppModel {
    std::optional<std::string> packageName;  // the promoted app's store package identifier
    std::optional<std::string> imgUrl;       // the URL of its image
    std::optional<std::string> appName;      // kept, unused
    std::optional<std::string> adType;       // kept, unused

    // Reads one app object; a member that is missing or null stays absent.
    static PromotionAppModel CreateFromJSON(const platform::Json& node);
};

// The four promotion slots.
struct PromotionAppsModel {
    std::optional<PromotionAppModel> interstitial;
    std::optional<PromotionAppModel> icon1;
    std::optional<PromotionAppModel> icon2;
    std::optional<PromotionAppModel> icon3;

    // Reads the "promotionApps" object; a slot that is missing or null stays absent.
    static PromotionAppsModel CreateFromJSON(const platform::Json& node);
};

struct ApiDataModel {
    std::int32_t redirectCode = 0;             // > 0: an upgrade redirect is on
    std::int32_t currentVersionCode = 0;       // the newest version code the server announces
    std::optional<std::string> redirectUrl;    // where the upgrade points
    std::optional<std::string> redirectDesc;   // the upgrade text for the player
    std::int32_t promotionEnabled = 0;         // > 0: the promotion slots are to be loaded
    std::optional<PromotionAppsModel> promotionApps;

    // The blank document of a new service: codes 0, texts and slots absent.
    static ApiDataModel Initial();
    // The document after a failed fetch: codes -1 (version 0), empty texts, no slots.
    static ApiDataModel Fallback();

    // Reads a whole response body. Nothing (and *error, if given, set) when the body is not a
    // JSON object. Missing numbers read 0, missing texts empty text, missing/null slots absent.
    static std::optional<ApiDataModel> CreateFromJSON(const std::string& jsonString, std::string* error);
};

// text without white space (ASCII and Unicode spaces) at either end.
std::string TrimText(std::string_view text);

}  // namespace rb
