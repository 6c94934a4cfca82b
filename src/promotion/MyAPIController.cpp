#include "promotion/MyAPIController.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/services/Config.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoderService.h"
#include "platform/services/Services.h"
#include "promotion/AdmobUtils.h"
#include "promotion/PromotionInterstitialController.h"
#include "state/GameParams.h"

namespace rb {

platform::Ref<MyAPIController> MyAPIController::instance;
// Empty until Awake fills it, and empty afterwards too if the configuration names no server.
std::string MyAPIController::GET_DATA_URL;

namespace {

constexpr const char* kAppDataPath = "/motorlane/appdata";

// One promotion slot: its name in the document and in image loads, where the service keeps its
// flag and texture, and the size its texture is created with.
struct PromotionSlot {
    // Also the key by which FindSlot finds the slot again and the label in log messages.
    const char* name;
    // Pointers to members let the same loading and query code serve all four slots without a
    // branch for each.
    bool MyAPIController::*loaded;
    platform::TextureRef MyAPIController::*texture;
    std::optional<PromotionAppModel> PromotionAppsModel::*app;
    // In pixels, at 4 bytes each: a 192 x 192 icon starts as 147,456 zero bytes, the 480 x 800
    // interstitial as 1,536,000.
    int width, height;
};

// In the order the slots are visited and compared.
constexpr std::array<PromotionSlot, 4> kSlots{{
    {"interstitial", &MyAPIController::isPromotionInterstitialLoaded, &MyAPIController::promotionInterstitialTexture,
     &PromotionAppsModel::interstitial, 480, 800},
    {"icon1", &MyAPIController::isPromotionIcon1Loaded, &MyAPIController::promotionIcon1Texture,
     &PromotionAppsModel::icon1, 192, 192},
    {"icon2", &MyAPIController::isPromotionIcon2Loaded, &MyAPIController::promotionIcon2Texture,
     &PromotionAppsModel::icon2, 192, 192},
    {"icon3", &MyAPIController::isPromotionIcon3Loaded, &MyAPIController::promotionIcon3Texture,
     &PromotionAppsModel::icon3, 192, 192},
}};

// The result points into kSlots, which lives as long as the program, so a routine may keep it
// across its waits.
const PromotionSlot* FindSlot(const std::string& adType) {
    for (const PromotionSlot& slot : kSlots)
        if (adType == slot.name) return &slot;
    return nullptr;
}

// index must be 0 to 3, a position in kSlots; it is not checked here or in the two functions
// below.
bool SlotLoaded(int index) {
    MyAPIController* api = MyAPIController::instance.get();
    return api && api->*kSlots[static_cast<std::size_t>(index)].loaded;
}

platform::TextureRef SlotTexture(int index) {
    MyAPIController* api = MyAPIController::instance.get();
    return api ? api->*kSlots[static_cast<std::size_t>(index)].texture : nullptr;
}

// Absent covers four cases alike: no service, no slots in the document, no such slot, or a slot
// without a package name.
std::optional<std::string> SlotPackageName(int index) {
    MyAPIController* api = MyAPIController::instance.get();
    if (!api || !api->apiData.promotionApps) return std::nullopt;
    const std::optional<PromotionAppModel>& app = (*api->apiData.promotionApps).*kSlots[static_cast<std::size_t>(index)].app;
    if (!app) return std::nullopt;
    return app->packageName;
}

// Releases a request when the routine that owns it ends early (its node destroyed mid-wait).
class RequestGuard {
public:
    // An id of 0 counts as no request. Copying is deleted because two guards would release the
    // same id twice.
    RequestGuard(platform::HttpClient* http, int id) : http_(http), id_(id) {}
    ~RequestGuard() { Release(); }
    RequestGuard(const RequestGuard&) = delete;
    RequestGuard& operator=(const RequestGuard&) = delete;
    int id() const { return id_; }
    void Release() {
        // A client swapped out meanwhile (tests) has already dropped its requests.
        if (id_ && platform::Services::http == http_) http_->Release(id_);
        // Clearing the id makes a second Release do nothing, so a routine can release early and
        // still let the destructor run.
        id_ = 0;
    }

private:
    platform::HttpClient* http_;
    int id_;
};

std::string DocumentUrlFromConfig() {
    platform::Config* config = platform::Services::config;
    std::string server = config ? config->GetString("promotionServer") : std::string();
    while (!server.empty() && server.back() == '/') server.pop_back();
    // A server text made only of slashes has been stripped to nothing by now and counts as not
    // configured. Otherwise the path is joined with exactly one slash, however many the configured
    // text ended in.
    if (server.empty()) {
        platform::Log::Warning("App-data: no \"promotionServer\" in the configuration; fetches will fail and fall back.");
        return {};
    }
    return server + kAppDataPath;
}

}  // namespace

void MyAPIController::Bind(platform::FieldBinder& b) { b.Template("promotionTemplate", promotionTemplate); }

void MyAPIController::Awake() {
    // A copy that a later scene brings along gives way to the service that already runs.
    MyAPIController* running = instance.get();
    // Returning here, before the static members are written, keeps the running service's URL and
    // document untouched by the copy.
    if (running && running != this) {
        world().Destroy(&node());
        return;
    }
    instance = this;
    // The document, the textures and the show count are members of this node's behaviour, so they
    // last across scenes only if the node does.
    world().DontDestroyOnLoad(&node());
    GET_DATA_URL = DocumentUrlFromConfig();
    // The service outlives the scene it came with, so it keeps its own copy of the template's name
    // and root; showPromotionInterstitial prefers this copy to promotionTemplate.
    if (const platform::NodeTemplate* t = promotionTemplate.get()) {
        ownTemplate_ = std::make_unique<platform::NodeTemplate>();
        ownTemplate_->name = t->name;
        ownTemplate_->root = t->root;
    }
}

// Returns without waiting for the answer; until the routine finishes, the queries still read the
// previous document.
void MyAPIController::GetDataFromServer() { StartRoutine(RequestData(GET_DATA_URL)); }

platform::FrameRoutine MyAPIController::RequestData(std::string url) {
    platform::HttpClient* http = platform::Services::http;
    if (!http) {
        platform::Log::Error("App-data: no HTTP client in this run; using the fallback document.");
        apiData = ApiDataModel::Fallback();
        co_return;
    }
    // The GET; its timer adds scaled frame time, so a paused game never times out.
    RequestGuard request(http, http->Get(url, {.maxBodyBytes = DOCUMENT_MAX_BYTES}));
    float timer = 0;
    const float timeOut = REQUEST_TIME_OUT;
    // Every frame the finished check comes first, so a response in the very frame the timer
    // passes the limit is still accepted.
    while (!http->IsDone(request.id())) {
        // The test is strict and comes before the frame time is added. With a limit of 5 and
        // frames of 0.5 s, the timer is exactly 5 after ten frames and still passes; the eleventh
        // brings 5.5, and the fetch is given up.
        if (timer > timeOut) {
            platform::Log::Warning("App-data: " + url + " did not answer within 5 seconds; using the fallback document.");
            request.Release();
            apiData = ApiDataModel::Fallback();
            co_return;
        }
        timer += world().time().deltaTime();
        co_await platform::NextFrame{};
    }
    // Finished: a failure or an empty body falls back.
    if (std::string error = http->Error(request.id()); !error.empty()) {
        platform::Log::Warning("App-data: " + error + "; using the fallback document.");
        request.Release();
        apiData = ApiDataModel::Fallback();
        co_return;
    }
    // Copied into a string of its own because the request is released on the next line, while the
    // body is still to be checked and parsed.
    std::string body(http->BodyText(request.id()));
    request.Release();
    if (body.empty()) {
        platform::Log::Warning("App-data: " + url + " answered with an empty body; using the fallback document.");
        apiData = ApiDataModel::Fallback();
        co_return;
    }
    // Read the document; a body that is not a JSON object leaves the current one in place.
    std::string parseError;
    std::optional<ApiDataModel> document = ApiDataModel::CreateFromJSON(body, &parseError);
    // Differs from the failures above: those overwrite even a good earlier document with the
    // fallback, while this one changes nothing and starts no image loads.
    if (!document) {
        platform::Log::Error("App-data: the body from " + url + " is not a JSON object (" + parseError +
                             "); keeping the current document.");
        co_return;
    }
    apiData = std::move(*document);
    // The slot images of an enabled promotion, loaded side by side.
    StartSlotLoads();
}

void MyAPIController::StartSlotLoads() {
    if (apiData.promotionEnabled <= 0 || !apiData.promotionApps) return;
    // The new document's images replace the old one's: stalled downloads of every earlier
    // document would otherwise pile up (one open connection each) until the process runs out.
    CancelImageLoads();
    for (const PromotionSlot& slot : kSlots) {
        const std::optional<PromotionAppModel>& app = (*apiData.promotionApps).*slot.app;
        if (!app) continue;
        const bool hasImage = app->imgUrl && !app->imgUrl->empty();
        const bool hasPackage = app->packageName && !app->packageName->empty();
        if (!hasImage || !hasPackage) continue;
        if (!platform::Services::http) {
            platform::Log::Error(std::string("Promotion image for slot ") + slot.name + " not started: no HTTP client.");
            this->*slot.loaded = false;
            continue;
        }
        StartRoutine(LoadImageFromUrl(TrimText(*app->imgUrl), slot.name));
    }
}

void MyAPIController::CancelImageLoads() {
    ++imageLoadsCancelled_;
    for (const ImageRequest& r : imageRequests_)
        if (platform::Services::http == r.http) r.http->Release(r.id);
    imageRequests_.clear();
}

platform::FrameRoutine MyAPIController::LoadImageFromUrl(std::string url, std::string adType) {
    // Exact slot names only.
    const PromotionSlot* slot = FindSlot(adType);
    if (!slot) co_return;
    platform::HttpClient* http = platform::Services::http;
    if (!http) {
        platform::Log::Error("Promotion image for slot " + adType + " not loaded: no HTTP client.");
        co_return;
    }
    // The slot reads as absent while its load runs.
    this->*slot->texture = nullptr;
    // A texture of the slot's size; decoding gives it the image's own size.
    platform::TextureRef texture = platform::MakeTexture(
        slot->width, slot->height, std::vector<std::uint8_t>(static_cast<std::size_t>(slot->width * slot->height) * 4, 0));
    // No time-out: a download that never ends keeps the slot absent.
    RequestGuard request(http, http->Get(url, {.maxBodyBytes = IMAGE_MAX_BYTES}));
    const std::uint64_t cancelledBefore = imageLoadsCancelled_;
    imageRequests_.push_back({http, request.id()});
    while (imageLoadsCancelled_ == cancelledBefore && !http->IsDone(request.id())) co_await platform::NextFrame{};
    if (imageLoadsCancelled_ != cancelledBefore) {
        platform::Log::Info("Promotion image for slot " + adType + " from " + url +
                            " cancelled: a newer document loads its own images.");
        co_return;
    }
    std::erase_if(imageRequests_, [&](const ImageRequest& r) { return r.id == request.id() && r.http == http; });
    // A refused transfer (over the cap, a bad redirect, a failure) counts as a failed decode.
    std::string error = http->Error(request.id());
    platform::ImageDecoderService* images = platform::Services::images;
    if (error.empty() && !images) error = "no image decoder in this build";
    const bool decoded = error.empty() && images->DecodeInto(http->Body(request.id()), *texture, &error);
    if (!decoded) {
        request.Release();
        platform::Log::Error("Promotion image for slot " + adType + " from " + url + " not loaded: " + error);
        co_return;
    }
    // Decoded: the slot is loaded and shows the new texture.
    this->*slot->loaded = true;
    this->*slot->texture = texture;
    request.Release();
}

// Needs both a positive code and a newer version. With redirectCode 1 and VERSION_CODE 12, an
// announced 12 gives false and 13 gives true.
bool MyAPIController::IsRedirect() {
    MyAPIController* api = instance.get();
    if (!api || api->apiData.redirectCode <= 0) return false;
    return GameParams::VERSION_CODE < api->apiData.currentVersionCode;
}

// Without a service the answer is empty text, whereas a service whose document has not been read
// yet answers with an absent value. UpgradeDescString makes the same distinction.
std::optional<std::string> MyAPIController::UpgradeUrl() {
    MyAPIController* api = instance.get();
    if (!api) return std::string();
    return api->apiData.redirectUrl;
}

std::optional<std::string> MyAPIController::UpgradeDescString() {
    MyAPIController* api = instance.get();
    if (!api) return std::string();
    return api->apiData.redirectDesc;
}

// Constant, and independent of the document's promotionEnabled; StartSlotLoads reads that field
// itself, so image loading does not depend on this answer.
bool MyAPIController::IsPromotionEnabled() { return false; }

// The numbers here and below are positions in kSlots: 0 is the interstitial, 1 to 3 are the icons.
// Reordering that table would silently change what these methods return.
bool MyAPIController::IsPromotionInterstitialLoaded() { return SlotLoaded(0); }
bool MyAPIController::IsPromotionIcon1Loaded() { return SlotLoaded(1); }
bool MyAPIController::IsPromotionIcon2Loaded() { return SlotLoaded(2); }
bool MyAPIController::IsPromotionIcon3Loaded() { return SlotLoaded(3); }
platform::TextureRef MyAPIController::PromotionInterstitialTexture() { return SlotTexture(0); }
platform::TextureRef MyAPIController::PromotionIcon1Texture() { return SlotTexture(1); }
platform::TextureRef MyAPIController::PromotionIcon2Texture() { return SlotTexture(2); }
platform::TextureRef MyAPIController::PromotionIcon3Texture() { return SlotTexture(3); }
std::optional<std::string> MyAPIController::PromotionInterstitialPackageName() { return SlotPackageName(0); }
std::optional<std::string> MyAPIController::PromotionIcon1PackageName() { return SlotPackageName(1); }
std::optional<std::string> MyAPIController::PromotionIcon2PackageName() { return SlotPackageName(2); }
std::optional<std::string> MyAPIController::PromotionIcon3PackageName() { return SlotPackageName(3); }

void MyAPIController::ShowPromotionInterstitial() {
    MyAPIController* api = instance.get();
    // Tests the texture and not the loaded flag, because the texture is null while a load runs and
    // there would be nothing to show. Once the count is above 0, further calls do nothing.
    if (!api || api->promotionShowCount > 0 || !api->promotionInterstitialTexture) return;
    // The banner is hidden and the showing counted only after the ad node exists, so a failed
    // attempt leaves the banner alone and can be repeated.
    if (!api->showPromotionInterstitial()) return;
    AdmobUtils::destroyBanner();
    api->promotionShowCount += 1;
}

bool MyAPIController::showPromotionInterstitial() {
    const platform::NodeTemplate* tmpl = ownTemplate_ ? ownTemplate_.get() : promotionTemplate.get();
    if (!tmpl) {
        platform::Log::Error("House-ad not shown: MyAPIController has no promotionTemplate (set it in the scene file).");
        return false;
    }
    platform::SceneNode* ad = world().Instantiate(*tmpl, tmpl->root.position);
    loadedPromotionInterstitial = ad;
    // A template without the controller is logged but still counts as shown, since its node is
    // already in the scene; it just gets no texture.
    if (auto* controller = ad->GetBehaviour<PromotionInterstitialController>())
        controller->SetTexture(promotionInterstitialTexture);
    else
        platform::Log::Error("House-ad template '" + tmpl->name + "' has no PromotionInterstitialController.");
    return true;
}

bool MyAPIController::IsPromotionInterstitialShowing() {
    MyAPIController* api = instance.get();
    if (!api) return false;
    platform::SceneNode* ad = api->loadedPromotionInterstitial.get();
    // A reference may still lead to a node that is already marked destroyed, so both are tested.
    return ad && !ad->destroyed();
}

// Stays true after the ad has been closed, unlike IsPromotionInterstitialShowing, because it looks
// at the count and not at the node.
bool MyAPIController::IsPromotionInterstitialShown() {
    MyAPIController* api = instance.get();
    return api && api->promotionShowCount > 0;
}

void MyAPIController::DestroyPromotionInterstitial() {
    // Also guarantees that the instance and the ad node used below are not null.
    if (!IsPromotionInterstitialShowing()) return;
    platform::SceneNode* ad = instance->loadedPromotionInterstitial.get();
    // Closing goes through the ad's own click handler where there is one; only an ad without the
    // controller is destroyed directly.
    if (auto* controller = ad->GetBehaviour<PromotionInterstitialController>())
        controller->OnCloseClick();
    else
        ad->world().Destroy(ad);
}

}  // namespace rb
