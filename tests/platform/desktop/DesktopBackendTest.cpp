// The desktop backend's frame loop on SDL's offscreen video driver: the view sets the camera,
// events reach the input, focus changes reach behaviours, the window closes the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/gl/PngDecode.h"
#include "platform/render/ViewLayout.h"
#include "platform/backend/sdl/DesktopBackend.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Services.h"

#include <SDL.h>

namespace {

// Keeps the pause notifications in the order they arrive, so the test can tell a missing call from
// a repeated one.
struct PauseRecorder : platform::Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Only queues the event; the backend acts on it at the next BeginFrame.
void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(DesktopBackend, RunsFramesOnTheOffscreenDriver) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    platform::AssetCatalog assets(RB_ASSET_DIR);
    platform::BehaviourRegistry registry;
    platform::World world(assets, registry);
    std::string error;
    auto backend = platform::CreateDesktopBackend(platform::DesktopOptions{540, 960}, world, &error);
    if (!backend) GTEST_SKIP() << "no offscreen GL window here: " << error;
    EXPECT_NE(platform::Services::urls, nullptr) << "the desktop opens URLs while it runs";

    SDL_Window* win = SDL_GL_GetCurrentWindow();
    ASSERT_NE(win, nullptr);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(win, &dw, &dh);
    SDL_GetWindowSize(win, &ww, &wh);
    platform::ViewRect view = platform::FitPortraitView(dw, dh);
    EXPECT_EQ(world.camera().screenWidth, view.width);
    EXPECT_EQ(world.camera().screenHeight, view.height);

    auto* recorder = world.AddBehaviour<PauseRecorder>(world.CreateNode("listener"));
    world.app().keepScreenOn = true;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = ww / 2;
    click.button.y = wh / 2;
    SDL_PushEvent(&click);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(backend->BeginFrame(world));
    EXPECT_TRUE(world.input().pointerDown);
    EXPECT_NEAR(world.input().pointer.x, view.width / 2.0f, 1.5f);
    EXPECT_EQ(recorder->calls, std::vector<bool>{true});
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "keepScreenOn keeps the screen awake";
    double dt = backend->FrameDelta();
    world.Step(dt);
    backend->EndFrame(world, dt);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    world.app().keepScreenOn = false;
    ASSERT_TRUE(backend->BeginFrame(world));
    EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(world.input().pointerCancel) << "losing focus let go of the pointer";
    EXPECT_FALSE(world.input().pointerUp) << "a lost focus is no release over what the pointer held";
    EXPECT_FALSE(world.input().pointerHeld);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    // What appears after the first frame is drawn too: every frame draws the world as it is now.
    platform::SceneNode* square = world.CreateNode("square");
    square->sprite.emplace();
    square->sprite->sprite = platform::MakeSprite("green", platform::MakeTexture(4, 4, std::vector<uint8_t>(64, 0)), 1);
    for (size_t i = 1; i < 64; i += 4) square->sprite->sprite->texture->rgba[i] = square->sprite->sprite->texture->rgba[i + 2] = 255;
    dt = backend->FrameDelta();
    world.Step(dt);
    backend->EndFrame(world, dt);

    std::string file = ::testing::TempDir() + "desk_shot_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(backend->Screenshot(world, file, &error)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(platform::ReadPngRgba(file, &w, &h, &rgba, &error)) << error;
    EXPECT_EQ(w, view.width);
    EXPECT_EQ(h, view.height);
    const uint8_t* centre = &rgba[(static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255) << "the sprite added after the first frame is in the next one";
    std::remove(file.c_str());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(backend->BeginFrame(world)) << "closing the window ends the run";
    backend.reset();
    EXPECT_EQ(platform::Services::urls, nullptr);
}

// Gamepads open once the first frame is shown; one plugged in before the window opened still
// arrives then, and steers.
TEST(DesktopBackend, AGamepadPluggedInBeforeStartArrivesAfterTheFirstFrame) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The offscreen window never has the focus, without which SDL holds back gamepad input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A virtual joystick can be attached only while the joystick subsystem is up, so the test
    // starts it before the backend exists. SDL counts these starts, so the backend's own use of
    // the subsystem does not disturb this one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test needs its own open handle, because virtual buttons are set through the joystick and
    // not through its index.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    platform::AssetCatalog assets(RB_ASSET_DIR);
    platform::BehaviourRegistry registry;
    platform::World world(assets, registry);
    std::string error;
    auto backend = platform::CreateDesktopBackend(platform::DesktopOptions{540, 960}, world, &error);
    if (!backend) {
        // Skipping returns from the test at once, so the handle and the subsystem are released by
        // hand first.
        SDL_JoystickClose(stick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        GTEST_SKIP() << "no offscreen GL window here: " << error;
    }
    auto frame = [&] {
        EXPECT_TRUE(backend->BeginFrame(world));
        double dt = backend->FrameDelta();
        world.Step(dt);
        backend->EndFrame(world, dt);
    };
    // Two full frames are needed: the first EndFrame shows the window, and the event for the
    // opened pad is handled in the frame after.
    frame();   // shown: the gamepads open
    frame();   // the pad arrives
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1), 0);
    // Setting a virtual button only stores its state; the update turns it into an event, which the
    // following BeginFrame reads.
    SDL_JoystickUpdate();
    ASSERT_TRUE(backend->BeginFrame(world));
    EXPECT_TRUE(world.input().leftHeld) << "the pad plugged in before the start steers";
    // The handle is closed while the joystick subsystem is certainly still running, before the
    // backend goes.
    SDL_JoystickClose(stick);
    backend.reset();
}

TEST(DesktopBackend, MissingDisplaySaysSoAndSuggestsHeadless) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Asked for X11 with no X server; and asked for nothing, where SDL would fall back on its
    // offscreen driver, a window nobody sees.
    for (const char* driver : {"x11", ""}) {
        // The environment is shared by the whole process, so a driver set by an earlier test or
        // round has to be removed for the case that asks for none.
        if (*driver) ::setenv("SDL_VIDEODRIVER", driver, 1);
        else ::unsetenv("SDL_VIDEODRIVER");
        platform::AssetCatalog assets(RB_ASSET_DIR);
        platform::BehaviourRegistry registry;
        platform::World world(assets, registry);
        std::string error;
        auto backend = platform::CreateDesktopBackend(platform::DesktopOptions{}, world, &error);
        // Both rounds must fail in the same way: a null backend, and an error that names the
        // missing display and the option that does without one.
        EXPECT_EQ(backend, nullptr) << driver;
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    }
}
