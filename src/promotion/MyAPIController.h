#pragma once
// MyAPIController: the app-data service. One instance per process holds the promotion server's
// document, the four promotion slot images and the house-ad interstitial's state.
//
//   // its node sits in the home scene and survives every later scene load
//   if (auto* api = MyAPIController::instance.get()) api->GetDataFromServer();
//   if (MyAPIController::IsRedirect()) ... MyAPIController::UpgradeUrl() ...
//   MyAPIController::ShowPromotionInterstitial();          // at most once per process
//   if (MyAPIController::IsPromotionInterstitialShowing()) MyAPIController::DestroyPromotionInterstitial();
//
// Every static query has an answer when no service exists. Fetches and image loads are routines
// owned by the service node; they poll platform::Services::http once per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Texture.h"
#include "platform/core/FieldBinder.h"
#include "platform/scene/SceneData.h"
#include "promotion/ApiDataModel.h"

namespace platform {
class HttpClient;
}

namespace rb {

class MyAPIController : public platform::Behaviour {
public:
    // Largest bodies accepted: a longer transfer is stopped and counts as failed.
    static constexpr std::size_t DOCUMENT_MAX_BYTES = 256 * 1024;
    static constexpr std::size_t IMAGE_MAX_BYTES = 8 * 1024 * 1024;
    // Seconds of scaled frame time a document fetch may take.
    static constexpr float REQUEST_TIME_OUT = 5;

    // The one live service, or empty.
    static platform::Ref<MyAPIController> instance;
    // The document's address: configuration key "promotionServer" + "/motorlane/appdata",
    // read when the service is created.
    static std::string GET_DATA_URL;

    // The current document; never absent.
    ApiDataModel apiData = ApiDataModel::Initial();

    // The four promotion slots: loaded flags and textures (empty = absent).
    bool isPromotionInterstitialLoaded = false;
    bool isPromotionIcon1Loaded = false;
    bool isPromotionIcon2Loaded = false;
    bool isPromotionIcon3Loaded = false;
    platform::TextureRef promotionInterstitialTexture;
    platform::TextureRef promotionIcon1Texture;
    platform::TextureRef promotionIcon2Texture;
    platform::TextureRef promotionIcon3Texture;

    // House-ad interstitial.
    std::int32_t promotionShowCount = 0;
    platform::TemplateRef promotionTemplate;
    platform::NodeRef loadedPromotionInterstitial;

    void Bind(platform::FieldBinder& b) override;
    void Awake() override;

    // Starts a fetch of GET_DATA_URL; a second call while one runs starts another, the last to finish wins.
    void GetDataFromServer();
    // Fetches and reads the document at url, then starts the slot image loads.
    platform::FrameRoutine RequestData(std::string url);
    // Downloads one slot image ("interstitial", "icon1", "icon2" or "icon3", exact text).
    platform::FrameRoutine LoadImageFromUrl(std::string url, std::string adType);

    // Upgrade redirect: on, and the server announces a newer version than this build's.
    static bool IsRedirect();
    // Empty text without a service, else the document's value (absent before any fetch).
    static std::optional<std::string> UpgradeUrl();
    static std::optional<std::string> UpgradeDescString();
    // The promotion switch of the icon rows: off in every state.
    static bool IsPromotionEnabled();

    // Slot queries: false / absent without a service.
    static bool IsPromotionInterstitialLoaded();
    static bool IsPromotionIcon1Loaded();
    static bool IsPromotionIcon2Loaded();
    static bool IsPromotionIcon3Loaded();
    static platform::TextureRef PromotionInterstitialTexture();
    static platform::TextureRef PromotionIcon1Texture();
    static platform::TextureRef PromotionIcon2Texture();
    static platform::TextureRef PromotionIcon3Texture();
    static std::optional<std::string> PromotionInterstitialPackageName();
    static std::optional<std::string> PromotionIcon1PackageName();
    static std::optional<std::string> PromotionIcon2PackageName();
    static std::optional<std::string> PromotionIcon3PackageName();

    // Shows the house-ad when there is a service, it has not shown in this process and its
    // texture is loaded; hides the banner meanwhile.
    static void ShowPromotionInterstitial();
    // Clones the template and hands it the texture; false when there is no template to clone.
    bool showPromotionInterstitial();
    // Whether the house-ad's node exists (and is not being destroyed).
    static bool IsPromotionInterstitialShowing();
    // Whether it has been shown in this process.
    static bool IsPromotionInterstitialShown();
    // Closes a showing house-ad through its close handler (the banner comes back).
    static void DestroyPromotionInterstitial();

private:
    // After a fetch has read its document: starts the image load of every filled slot of an
    // enabled promotion, once the earlier document's loads still running are cancelled.
    void StartSlotLoads();
    // Ends every running slot image load now, releasing its request (its routine then ends on
    // its next frame without touching its slot).
    void CancelImageLoads();

    // The requests of the image loads still running, and a count that each cancellation bumps:
    // a load started under an older count has been cancelled.
    struct ImageRequest {
        platform::HttpClient* http;
        int id;
    };
    std::vector<ImageRequest> imageRequests_;
    std::uint64_t imageLoadsCancelled_ = 0;

    // The template, copied from the scene that created the service, so that the house-ad can
    // still be cloned after that scene has been unloaded.
    std::unique_ptr<platform::NodeTemplate> ownTemplate_;
};

}  // namespace rb
