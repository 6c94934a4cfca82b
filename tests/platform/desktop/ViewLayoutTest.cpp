// The portrait view inside windows of every shape, and pointer positions mapped into the world.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ArtSet.h"
#include "platform/render/ViewLayout.h"
#include "platform/render/Camera.h"

using platform::FitPortraitView;
using platform::ViewRect;
using platform::WindowToView;

TEST(ViewLayout, KeepsAPortraitViewCentredWithBars) {
    struct Case { int w, h; ViewRect view; };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},        // the default window: no bars
        {1920, 1080, {656, 0, 608, 1080}},   // landscape: bars left and right
        {1000, 960, {230, 0, 540, 960}},     // a little too wide
        {540, 1170, {0, 0, 540, 1170}},      // a tall phone shape is still a portrait view
        {300, 1000, {0, 150, 300, 700}},     // thinner than any phone: bars above and below
    };
    for (const Case& c : cases) {
        ViewRect v = FitPortraitView(c.w, c.h);
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.view.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.view.height) << c.w << "x" << c.h;
    }
    ViewRect none = FitPortraitView(0, 0);
    EXPECT_EQ(none.width, 0);
}

TEST(ViewLayout, PointerInAWideHighDpiWindowMapsIntoTheWorld) {
    // A 960x540 window drawn at 2x: the view is 608x1080 pixels with 656-pixel bars.
    const int winW = 960, winH = 540, fbW = 1920, fbH = 1080;
    ViewRect view = FitPortraitView(fbW, fbH);
    platform::Camera cam;
    cam.screenWidth = view.width;
    cam.screenHeight = view.height;

    // The window's centre is the world's origin.
    platform::Vec3 centre = cam.ScreenToWorld(WindowToView({480, 270}, winW, winH, fbW, fbH, view));
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    // The view's top-left corner (328 points in) is the world's top-left.
    platform::Vec3 corner = cam.ScreenToWorld(WindowToView({328, 0}, winW, winH, fbW, fbH, view));
    EXPECT_NEAR(corner.x, -cam.halfWidth(), 1e-3);
    EXPECT_NEAR(corner.y, 5, 1e-3);
    // A click on the left bar lands left of the view, where nothing can be hit.
    platform::Vec3 bar = cam.ScreenToWorld(WindowToView({100, 270}, winW, winH, fbW, fbH, view));
    EXPECT_LT(bar.x, -cam.halfWidth());
    // And the script's inverse mapping agrees.
    platform::Vec2 back = cam.WorldToScreen({1.0f, -2.0f, 0});
    platform::Vec3 again = cam.ScreenToWorld(back);
    EXPECT_NEAR(again.x, 1.0f, 1e-4);
    EXPECT_NEAR(again.y, -2.0f, 1e-4);
}

// The one fitting rule: what is made for the 9:16 view shrinks to the safe area, never grows, and
// keeps its offset from its anchor.
TEST(ViewLayout, LayersShrinkToTheSafeAreaAndKeepTheirPlaceFromTheirAnchor) {
    struct Case {
        const char* screen;
        int w, h;
        platform::SafeInsets insets;
        float scale;               // FitScale
        platform::Vec3 topRight;   // where the reference view's point (2.3125, 4.5) goes, anchored top-right
        platform::Vec3 centre;     // where (1, -2) goes, anchored at the centre
    };
    const Case cases[] = {
        {"9:16", 1080, 1920, {}, 1, {2.3125f, 4.5f, 0}, {1, -2, 0}},
        {"3:4 is wider: never scaled up", 1536, 2048, {}, 1, {3.25f, 4.5f, 0}, {1, -2, 0}},
        {"9:21", 1080, 2520, {}, 16.0f / 21, {15.0f / 7 - 0.5f * 16 / 21, 5 - 0.5f * 16 / 21, 0}, {16.0f / 21, -32.0f / 21, 0}},
        // 100 px of 2000 are half a unit: the safe area is 9.25 high, its middle 0.125 down.
        {"9:16 with a notch and an indicator", 1125, 2000, {100, 0, 50, 0}, 0.925f,
         {2.8125f - 0.5f * 0.925f, 4.5f - 0.5f * 0.925f, 0}, {0.925f, -0.125f - 2 * 0.925f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        platform::Camera cam;
        cam.screenWidth = c.w;
        cam.screenHeight = c.h;
        cam.safeArea = c.insets;
        EXPECT_NEAR(platform::FitScale(cam), c.scale, 1e-4);
        platform::Vec3 tr = platform::FitToSafeArea(cam, {2.3125f, 4.5f, 3}, {1, 1});
        EXPECT_NEAR(tr.x, c.topRight.x, 1e-4);
        EXPECT_NEAR(tr.y, c.topRight.y, 1e-4);
        EXPECT_EQ(tr.z, 3);
        platform::Vec3 mid = platform::FitToSafeArea(cam, {1, -2, 0}, {0, 0});
        EXPECT_NEAR(mid.x, c.centre.x, 1e-4);
        EXPECT_NEAR(mid.y, c.centre.y, 1e-4);
    }
}

// Insets are given for the whole window; a bar beside the view already keeps part of them off it.
TEST(ViewLayout, WindowInsetsFallOnTheViewLessWhatTheBarsCover) {
    // A landscape window: 656-pixel bars left and right, the notch (200 px on the left) in a bar.
    ViewRect wide = FitPortraitView(1920, 1080);
    platform::SafeInsets v = platform::InsetsInView({0, 0, 60, 200}, 1920, 1080, wide);
    EXPECT_EQ(v, (platform::SafeInsets{0, 0, 60, 0}));
    // Thinner than any phone: 150-pixel bars above and below swallow part of a 177-pixel notch.
    ViewRect thin = FitPortraitView(300, 1000);
    v = platform::InsetsInView({177, 0, 100, 0}, 300, 1000, thin);
    EXPECT_EQ(v, (platform::SafeInsets{27, 0, 0, 0}));
    // Insets that meet leave an empty safe area, never one turned inside out.
    platform::Camera cam;
    cam.safeArea = {1200, 0, 1200, 0};
    platform::SafeRect r = platform::SafeWorldRect(cam);
    EXPECT_EQ(r.top, r.bottom);
    EXPECT_EQ(platform::FitScale(cam), 0);
}

// The half-size art is 1:1 on a 540x960 view; a window whose view magnifies it by at most 9/8
// (up to 1080 px tall) draws it, a larger one the full set. A taller phone shape magnifies
// more at the same width, and bars do not count.
TEST(ArtSetForView, TheHalfSetServesViewsThatMagnifyItByAtMostNineEighths) {
    struct Case {
        int windowW, windowH;
        platform::ArtSet set;
    };
    const Case cases[] = {
        {360, 640, platform::ArtSet::Half},  {540, 960, platform::ArtSet::Half},   {607, 1080, platform::ArtSet::Half},
        {608, 1081, platform::ArtSet::Full}, {720, 1280, platform::ArtSet::Full},  {1080, 1920, platform::ArtSet::Full},
        {540, 1260, platform::ArtSet::Full}, {1280, 720, platform::ArtSet::Half},  {1920, 1080, platform::ArtSet::Half},
        {1920, 1200, platform::ArtSet::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        EXPECT_EQ(platform::ArtSetForView(FitPortraitView(c.windowW, c.windowH).height), c.set);
    }
}
