#include "platform/backend/sdl/DesktopBackend.h"

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend/al/AlAudioDevice.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/gl/PngDecode.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/CallTimes.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/backend/sdl/DesktopUrlOpener.h"
#include "platform/backend/sdl/GlDriverPreload.h"
#include "platform/backend/sdl/OffscreenRenderer.h"
#include "platform/backend/sdl/X11Screen.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// This thread's processor time in milliseconds, the part of it spent in the kernel and its page
// faults: beside a call's wall-clock time they tell work from waiting (for the system to run the
// thread again, or for the GL), and the game's work from the kernel's (fresh memory).
struct ThreadUsage {
    double cpuMs = 0, systemMs = 0;
    long faults = 0;

    static ThreadUsage Now() {
        ThreadUsage u;
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        u.cpuMs = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#ifdef RUSAGE_THREAD
        rusage r{};
        if (getrusage(RUSAGE_THREAD, &r) == 0) {
            u.systemMs = static_cast<double>(r.ru_stime.tv_sec) * 1e3 + static_cast<double>(r.ru_stime.tv_usec) * 1e-3;
            u.faults = r.ru_minflt + r.ru_majflt;
        }
#endif
        return u;
    }
};

// What a render call did beyond drawing, from the renderer's counts before and after it and the
// processor time it took: the note a slow call is logged with.
std::string WorkOf(const GlRenderer::Stats& before, const GlRenderer::Stats& after, const ThreadUsage& from) {
    ThreadUsage to = ThreadUsage::Now();
    char cpu[96];
    std::snprintf(cpu, sizeof cpu, "on the processor %.1f ms (in the kernel %.1f ms, page faults %ld)", to.cpuMs - from.cpuMs,
                  to.systemMs - from.systemMs, to.faults - from.faults);
    std::string s = cpu;
    auto add = [&s](const char* what, long n, const char* unit) {
        if (n > 0) s += (s.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(n) + unit;
    };
    add("uploaded", static_cast<long>((after.uploadedBytes - before.uploadedBytes) / 1024), " KiB");
    add("glyphs baked", after.glyphsBaked - before.glyphsBaked, "");
    add("texts laid out", after.textLayouts - before.textLayouts, "");
    add("quads", after.quads, "");
    return s;
}

// The game's icon on the window (task bar, window list); a window without one still plays.
void SetWindowIcon(SDL_Window* window, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    if (!ReadPngRgba(path, &w, &h, &rgba, &err)) {
        Log::Warning("window icon: cannot read " + path + ": " + err);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

class DesktopBackend final : public Backend {
public:
    ~DesktopBackend() override;
    bool Open(const DesktopOptions& options, World& world, std::string* error);

    bool BeginFrame(World& world) override;
    double FrameDelta() override;
    void EndFrame(World& world, double realDelta) override;
    bool Screenshot(World& world, const std::string& path, std::string* error) override;

private:
    // What the first frame does without (the window's icon, sensors, gamepads), once it is shown.
    void OpenAfterFirstFrame(World& world);
    void UpdateGeometry(World& world);
    void ToggleFullscreen(World& world);
    void SetAppPaused(World& world, bool paused);
    void Pace(int targetFrameRate);
    void TimeSceneChange(World& world, long frame);

    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    AlAudioDevice audio_;
    DesktopInput input_;
    DesktopUrlOpener urls_;
    WindowGeometry geometry_;
    DrawList list_;
    Clock::time_point started_{}, lastFrame_{}, deadline_{}, frameStart_{};
    // From the frame that says which scene comes next to that scene's first frame: the longest frame.
    struct SceneChange {
        uint64_t upcomingSeen = 0, fromScene = 0;
        bool on = false;
        int frames = 0;
        double longestMs = 0;
        long longestFrame = 0;
    } change_;
    bool firstFrame_ = true, presented_ = false;
    uint64_t preparedArt_ = 0, preparedScene_ = 0;
    CallTimes renderTimes_{4.0};    // the render call's main-thread time: a frame's budget is 16.7 ms
    CallTimes swapTimes_{16.7};     // presenting: waits for a software GL to finish drawing
    bool appPaused_ = false;
    int screenKeptOn_ = -1;   // unknown until the first frame
    bool covering_ = false;   // fullscreen without a window manager: the window covers the screen
    SDL_Rect windowed_{};     // where it was before
};

DesktopBackend::~DesktopBackend() {
    if (Services::urls == &urls_) Services::urls = nullptr;
    if (renderer_ && renderTimes_.calls() > 0) {
        Log::Info("display: " + std::to_string(renderTimes_.calls()) + " frames; render call of the first " +
                  std::to_string(renderTimes_.firstMs()) + " ms, slowest after it " + std::to_string(renderTimes_.slowestAfterFirstMs()) +
                  " ms (frame " + std::to_string(renderTimes_.slowestAfterFirstFrame()) + "); textures " + std::to_string(static_cast<double>(renderer_->stats().textureBytes) / (1024.0 * 1024.0)) +
                  " MiB, at most " + std::to_string(static_cast<double>(renderer_->stats().peakTextureBytes) / (1024.0 * 1024.0)) +
                  " MiB; art decoded when first drawn " + std::to_string(renderer_->stats().firstDrawDecodes) +
                  ", waited for " + std::to_string(renderer_->stats().artWaits));
        Log::Info("display: " + renderTimes_.Summary("render calls"));
        Log::Info("display: " + swapTimes_.Summary("swaps"));
    }
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    input_.CloseAccelerometer();
    input_.CloseGamepads();
    if (sdlStarted_) SDL_Quit();
}

bool DesktopBackend::Open(const DesktopOptions& options, World& world, std::string* error) {
    started_ = options.started;
    // Touches are read as finger events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The game decides about the screen saver (keepScreenOn), not SDL's default.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The first scene's art decodes on other threads while the window and its context open.
    renderer_ = std::make_unique<GlRenderer>();
    if (!world.sceneList().empty()) renderer_->PrefetchArt(world.assets().SceneArt(world.sceneList().front()));
    // The sound device (a sound server's answer) opens meanwhile too; joined before Open returns.
    std::future<bool> audioOpened = std::async(std::launch::async, [this, &world] { return audio_.Open(world.assets()); });
    // SDL's own library look-ups first; then the GL driver loads while the display opens.
    bool started = SDL_Init(SDL_INIT_EVENTS) == 0;
    std::optional<GlDriverPreload> glLibraries;
    if (started) glLibraries.emplace();
    started = started && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetNumVideoDisplays() >= 1;
    std::string why = started ? "" : SDL_GetError();
    if (started) {
        // With no display SDL may fall back on a driver that shows nothing; only take one when asked for.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && (!asked || driver != asked)) {
            started = false;
            why = "only SDL's " + driver + " video driver is available";
        }
    }
    if (!started) {
        *error = "cannot open the game window: no display was found (SDL: " + why +
                 "). Run on a desktop session (check DISPLAY or WAYLAND_DISPLAY), or run with --headless.";
        SDL_Quit();
        return false;
    }
    sdlStarted_ = true;

    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && (w > usable.w || h > usable.h)) {
        // Shrink to the screen, keeping the shape.
        double k = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No depth buffer: the renderer draws in order, and a software GL keeps its fast 2D path only without one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Road Brawl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        *error = "cannot open a " + std::to_string(w) + "x" + std::to_string(h) + " game window with OpenGL ES 2.0: " +
                 SDL_GetError();
        return false;
    }
    glLibraries.reset();   // the window has loaded them: the thread is done or nearly
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        *error = std::string("cannot get an OpenGL ES 2.0 context for the game window: ") + SDL_GetError() +
                 " (install the Mesa drivers, libgl1-mesa-dri, or update the graphics driver)";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vsync paces the loop where the display offers it; Pace sleeps out the rest otherwise.
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("display: no vsync; frames are paced by sleeping");

    if (!renderer_->Init(world.assets().Path(kDefaultFontAsset), error)) return false;
    audioOpened.get();
    Services::urls = &urls_;
    UpdateGeometry(world);
    return true;
}

void DesktopBackend::OpenAfterFirstFrame(World& world) {
    SetWindowIcon(window_, world.assets().Path("icon.png"));
    SDL_InitSubSystem(SDL_INIT_SENSOR);   // phones and tablets; a desktop without sensors is fine
    input_.OpenAccelerometer();
    // Gamepads: those plugged in already and those plugged in later arrive as device-added events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Info(std::string("gamepads: none (SDL: ") + SDL_GetError() + ")");
}

void DesktopBackend::UpdateGeometry(World& world) {
    SDL_GetWindowSize(window_, &geometry_.windowWidth, &geometry_.windowHeight);
    SDL_GL_GetDrawableSize(window_, &geometry_.drawableWidth, &geometry_.drawableHeight);
    geometry_.view = FitPortraitView(geometry_.drawableWidth, geometry_.drawableHeight);
    // The scene lays itself out against the view, in real pixels.
    world.camera().screenWidth = std::max(1, geometry_.view.width);
    world.camera().screenHeight = std::max(1, geometry_.view.height);
}

void DesktopBackend::ToggleFullscreen(World& world) {
    if (covering_) {
        // Back to the window the player had.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        covering_ = false;
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
    } else if (WindowManagerDoesFullscreen(window_)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Nobody would carry out SDL's request, yet SDL would report the screen's size as the
        // window's: the window itself is moved and stretched over the screen instead.
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
            Log::Warning(std::string("display: no fullscreen, the screen's size is unknown (SDL: ") + SDL_GetError() + ")");
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        covering_ = true;
        Log::Info("display: no window manager offers fullscreen; the window covers the " + std::to_string(screen.w) + "x" +
                  std::to_string(screen.h) + " screen instead (F11 again gives it back)");
    }
    UpdateGeometry(world);
}

void DesktopBackend::SetAppPaused(World& world, bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    world.NotifyApplicationPause(paused);
}

bool DesktopBackend::BeginFrame(World& world) {
    frameStart_ = Clock::now();
    urls_.Poll();  // answers to URLs asked for in earlier frames
    InputState& in = world.input();
    input_.BeginFrame(in);
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateGeometry(world);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        input_.ReleaseAll(in);
                        SetAppPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetAppPaused(world, false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                input_.ReleaseAll(in);
                SetAppPaused(world, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetAppPaused(world, false);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen(world);
                if (e.key.keysym.sym == SDLK_F9 && !e.key.repeat) world.app().saveRecordingRequested = true;
                break;
            default:
                break;
        }
        input_.Handle(e, in, geometry_);
    }
    // A size change that came with no event still re-lays the picture.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (ww != geometry_.windowWidth || wh != geometry_.windowHeight || dw != geometry_.drawableWidth ||
        dh != geometry_.drawableHeight)
        UpdateGeometry(world);
    input_.EndEvents(in);
    int keep = world.app().keepScreenOn ? 1 : 0;
    if (keep != screenKeptOn_) {
        if (keep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        screenKeptOn_ = keep;
    }
    return !quit;
}

double DesktopBackend::FrameDelta() {
    // A monotonic clock: wall-clock jumps never reach game time. The driver caps the value.
    Clock::time_point now = Clock::now();
    double dt = firstFrame_ ? 1.0 / 60.0 : std::chrono::duration<double>(now - lastFrame_).count();
    firstFrame_ = false;
    lastFrame_ = now;
    return dt;
}

void DesktopBackend::EndFrame(World& world, double realDelta) {
    world.AdvanceAudio(static_cast<float>(realDelta));
    audio_.Sync(world);
    // A new scene's art is decoded and uploaded here, and its texts laid out with their glyphs,
    // before its first frame is drawn; art the game keeps later starts decoding in the background.
    world.BuildDrawList(list_);
    if (world.sceneArt().version != preparedArt_) {
        renderer_->PrepareArt(world.sceneArt());
        preparedArt_ = world.sceneArt().version;
        if (world.sceneArt().scene != preparedScene_) {
            Clock::time_point textStart = Clock::now();
            renderer_->PrepareText(list_, geometry_.view, world.camera().halfHeight);
            double textMs = std::chrono::duration<double, std::milli>(Clock::now() - textStart).count();
            Log::Info("display: scene art prepared in " + std::to_string(renderer_->stats().lastPrepareMs) + " ms, its texts in " +
                      std::to_string(textMs) + " ms");
        }
        preparedScene_ = world.sceneArt().scene;
    }
    const GlRenderer::Stats before = renderer_->stats();
    const ThreadUsage usage = ThreadUsage::Now();
    Clock::time_point renderStart = Clock::now();
    renderer_->RenderView(list_, geometry_.view, geometry_.drawableWidth, geometry_.drawableHeight, world.camera().halfHeight);
    Clock::time_point renderEnd = Clock::now();
    double renderMs = std::chrono::duration<double, std::milli>(renderEnd - renderStart).count();
    long frame = renderTimes_.calls() + 1;
    renderTimes_.Add(frame, renderMs,
                     renderTimes_.WouldKeep(renderMs) ? WorkOf(before, renderer_->stats(), usage) : std::string());
    SDL_GL_SwapWindow(window_);
    if (!presented_) {
        presented_ = true;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
        Log::Info("display: first frame presented " + std::to_string(ms) + " ms after start");
        OpenAfterFirstFrame(world);
    }
    renderer_->AfterPresent();
    swapTimes_.Add(frame, std::chrono::duration<double, std::milli>(Clock::now() - renderEnd).count());
    TimeSceneChange(world, frame);
    Pace(world.app().targetFrameRate);
}

// The frame's own work, from reading input to presenting (not the wait for the next frame).
void DesktopBackend::TimeSceneChange(World& world, long frame) {
    SceneChange& c = change_;
    const SceneArt& upcoming = world.upcomingArt();
    if (upcoming.version != c.upcomingSeen) {
        c.upcomingSeen = upcoming.version;
        if (!upcoming.textures.empty() && !c.on) c = {c.upcomingSeen, world.sceneArt().scene, true, 0, 0, 0};
    }
    if (!c.on) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart_).count();
    ++c.frames;
    if (ms > c.longestMs) {
        c.longestMs = ms;
        c.longestFrame = frame;
    }
    if (world.sceneArt().scene == c.fromScene) return;
    c.on = false;
    Log::Info("display: from the next scene asked for to its first frame, " + std::to_string(c.frames) + " frames, the longest " +
              std::to_string(c.longestMs) + " ms (frame " + std::to_string(c.longestFrame) + ")");
}

void DesktopBackend::Pace(int targetFrameRate) {
    int fps = targetFrameRate > 0 ? std::min(targetFrameRate, 240) : 60;
    auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = Clock::now();
    if (deadline_ == Clock::time_point{}) deadline_ = now;
    deadline_ += budget;
    // Behind by more than a frame (a slow frame, a hidden window): start afresh rather than rush.
    if (deadline_ + budget < now) deadline_ = now;
    else if (deadline_ > now) std::this_thread::sleep_until(deadline_);
}

bool DesktopBackend::Screenshot(World& world, const std::string& path, std::string* error) {
    const Camera& cam = world.camera();
    std::vector<uint8_t> rgba;
    if (!renderer_->RenderToImage(list_, cam.screenWidth, cam.screenHeight, cam.halfHeight, &rgba, error)) return false;
    return WritePng(path, cam.screenWidth, cam.screenHeight, rgba, error);
}

}  // namespace

std::unique_ptr<Backend> CreateDesktopBackend(const DesktopOptions& options, World& world, std::string* error) {
    auto b = std::make_unique<DesktopBackend>();
    std::string why;
    if (!b->Open(options, world, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return b;
}

bool ShootOffscreen(World& world, const std::string& path, std::string* error) {
    // Opened at the first shot and kept for the rest of the process: Mesa's context is not
    // torn down from static destructors.
    static OffscreenRenderer* offscreen = nullptr;
    static std::string openError;
    if (!offscreen && openError.empty()) {
        auto* r = new OffscreenRenderer;
        if (r->Open(world.assets().Path(kDefaultFontAsset), &openError)) offscreen = r;
        else delete r;
    }
    if (!offscreen) {
        if (error) *error = openError;
        return false;
    }
    return offscreen->Shoot(world, path, error);
}

void InstallOffscreenShots() { HeadlessBackend::SetShotFunction(ShootOffscreen); }

}  // namespace platform
