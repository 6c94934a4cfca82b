// The portrait view inside windows of every shape, and pointer positions mapped into the world.
#include <gtest/gtest.h>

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
