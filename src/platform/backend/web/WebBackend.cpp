#include "platform/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/backend/al/AlAudioDevice.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/render/ViewLayout.h"
#include "platform/backend/web/WebInput.h"
#include "platform/backend/web/WebPage.h"
#include "platform/backend/web/WebUrlOpener.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"

namespace platform {

namespace {

class WebBackend final : public Backend {
public:
    ~WebBackend() override;
    bool Open(World& world, std::string* error);

    bool BeginFrame(World& world) override;
    double FrameDelta() override;
    void EndFrame(World& world, double realDelta) override;
    bool Screenshot(World& world, const std::string& path, std::string* error) override;

private:
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user);
    void UpdateGeometry(World& world);

    World* world_ = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
    AlAudioDevice audio_;
    WebInput input_;
    WebUrlOpener urls_;
    DrawList list_;
    ViewRect view_;
    int fbWidth_ = 0, fbHeight_ = 0;
    double cssToPx_ = 1;
    double lastMs_ = -1;
    bool appPaused_ = false, presented_ = false;
    int screenKeptOn_ = -1;
    // A phone held sideways: the notice shows and the game stays paused until it is upright.
    bool turnedAway_ = false;
    void UpdateTurnUpright(World& world);
};

// Wider than this (width over height) on a touch device is a phone on its side: its portrait view
// would be a thin strip, so the page asks for the phone to be turned instead. A tablet on its side
// (4:3, 16:10) still shows the pillarboxed view; a desktop window always does.
constexpr double kTurnUprightAspect = 1.5;

WebBackend::~WebBackend() {
    WebPage::HoldBackGesture(false);
    // The page may start the game afresh in place: no html5 callback may outlive the input and
    // this backend they point at (the canvas's own go with its context below).
    emscripten_html5_remove_all_event_listeners();
    if (Services::urls == &urls_) Services::urls = nullptr;
    renderer_.reset();
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebBackend::Open(World& world, std::string* error) {
    world_ = &world;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    context_ = emscripten_webgl_create_context(kWebCanvas, &attrs);
    if (context_ <= 0) {
        context_ = 0;
        *error = "this browser gives the page no WebGL: turn on hardware acceleration or WebGL in the browser's "
                 "settings, or try another browser";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init(world.assets().Path(kDefaultFontAsset), error)) return false;
    audio_.Open(world.assets());
    input_.Listen(kWebCanvas);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    Services::urls = &urls_;
    WebPage::HoldBackGesture(true);
    UpdateGeometry(world);
    return true;
}

// A hidden page is a phone app in the background. The browser stops animation frames while the
// page is hidden, so the pause reaches the game from the event itself, between two frames.
EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    const bool hidden = e->hidden != 0;
    // An event that repeats the known state is dropped, so the world hears one pause per hiding
    // and one resume per return.
    if (hidden == self->appPaused_) return EM_FALSE;
    self->appPaused_ = hidden;
    if (hidden) self->input_.ReleaseAll();
    self->world_->NotifyApplicationPause(hidden);
    return EM_FALSE;
}

void WebBackend::UpdateGeometry(World& world) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kWebCanvas, &cssW, &cssH);
    const double dpr = emscripten_get_device_pixel_ratio() > 0 ? emscripten_get_device_pixel_ratio() : 1;
    const int w = std::max(1, static_cast<int>(std::lround(cssW * dpr)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * dpr)));
    if (w != fbWidth_ || h != fbHeight_) {
        emscripten_set_canvas_element_size(kWebCanvas, w, h);
        fbWidth_ = w;
        fbHeight_ = h;
    }
    cssToPx_ = cssW > 0 ? w / cssW : dpr;
    view_ = FitPortraitView(w, h);
    world.camera().screenWidth = std::max(1, view_.width);
    world.camera().screenHeight = std::max(1, view_.height);
    // The notch and the home indicator in framebuffer pixels, as they fall on the view.
    const SafeInsets css = WebPage::SafeAreaInsets();
    auto px = [&](int v) { return static_cast<int>(std::lround(v * cssToPx_)); };
    world.camera().safeArea = InsetsInView({px(css.top), px(css.right), px(css.bottom), px(css.left)}, w, h, view_);
}

void WebBackend::UpdateTurnUpright(World& world) {
    const bool turned = WebPage::IsTouchDevice() && fbWidth_ > fbHeight_ * kTurnUprightAspect;
    if (turned != turnedAway_) {
        turnedAway_ = turned;
        WebPage::ShowTurnUpright(turned);
        if (turned) input_.ReleaseAll();
    }
    // The race pauses as for a hidden page, and stays paused if a race starts meanwhile.
    if (turned) world.NotifyApplicationPause(true);
}

bool WebBackend::BeginFrame(World& world) {
    UpdateGeometry(world);
    UpdateTurnUpright(world);
    input_.BeginFrame(world.input(), view_, cssToPx_);
    if (WebPage::TakeBackGesture()) world.input().backDown = true;   // the browser's back, as Escape
    const int keep = world.app().keepScreenOn ? 1 : 0;
    if (keep != screenKeptOn_) {
        WebPage::KeepScreenOn(keep != 0);
        screenKeptOn_ = keep;
    }
    return true;
}

double WebBackend::FrameDelta() {
    const double now = emscripten_get_now();
    // The first call has no earlier time and answers 1/60 s; later ones turn milliseconds into
    // seconds, so 1000 to 1016 gives 0.016.
    const double dt = lastMs_ < 0 ? 1.0 / 60.0 : (now - lastMs_) / 1000.0;
    lastMs_ = now;
    return dt;
}

void WebBackend::EndFrame(World& world, double realDelta) {
    world.AdvanceAudio(static_cast<float>(realDelta));
    audio_.Sync(world);
    world.BuildDrawList(list_);
    // Skipped until one frame has been drawn, so this work does not delay the first picture.
    if (presented_) renderer_->BuildNextPipeline();   // the frame drawn now covers its speck
    renderer_->RenderView(list_, view_, fbWidth_, fbHeight_, world.camera().halfHeight);
    if (!presented_) {
        presented_ = true;
        WebPage::FirstFrameDrawn();
    }
}

bool WebBackend::Screenshot(World&, const std::string&, std::string* error) {
    if (error) *error = "the browser page takes no screenshots; use the browser's own, or a headless run";
    return false;
}

class WebPrefsStore final : public FilePrefsStore {
public:
    // A repair made while the store opened reaches IndexedDB too, not only the page's memory.
    explicit WebPrefsStore(const std::string& path) : FilePrefsStore(path) {
        if (changedFilesAtOpen()) WebPage::SyncSaves();
    }
    bool Flush() override {
        const bool ok = FilePrefsStore::Flush();
        if (ok) WebPage::SyncSaves();
        return ok;
    }
};

}  // namespace

std::unique_ptr<Backend> CreateWebBackend(World& world, std::string* error) {
    auto b = std::make_unique<WebBackend>();
    // Open writes its message without a null check, so it gets a local string and the caller's
    // error may be null.
    std::string why;
    if (!b->Open(world, &why)) {
        if (error) *error = why;
        Log::Error("web: " + why);
        return nullptr;
    }
    return b;
}

std::unique_ptr<FilePrefsStore> CreateWebPrefsStore(const std::string& path) {
    return std::make_unique<WebPrefsStore>(path);
}

}  // namespace platform
