// Sideways steering: the touch halves, the tilt rate, the desktop keys, and when the car stays put.
#include <limits>

#include "platform/core/DriverHooks.h"
#include "player/CarFixture.h"

namespace rb::test {
namespace {

class Steering : public CarFixture {
protected:
    void SetUp() override {
        CarFixture::SetUp();
        GameParams::sound = false;
        t.Frame();   // the first frame puts the car at rest; steer at full speed from here
        CarParams::speed = CarParams::MAX_SPEED;
    }
    // Sideways distance after one second of frames with the given input.
    float OneSecond() {
        float x0 = car->localPosition.x;
        t.RunFor(1);
        return car->localPosition.x - x0;
    }
    void Hold(float px) {
        w.input().pointerHeld = true;
        w.input().pointer = {px, 100};
    }
};

struct HalfCase {
    int width;
    float px;
    float dir;
};

class TouchHalf : public Steering, public ::testing::WithParamInterface<HalfCase> {};

TEST_P(TouchHalf, LeftHalfSteersLeftAndTheMiddleColumnSteersRight) {
    w.camera().screenWidth = GetParam().width;
    Hold(GetParam().px);
    EXPECT_NEAR(OneSecond(), 2.8f * GetParam().dir, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Widths, TouchHalf,
                         ::testing::Values(HalfCase{721, 360, 1},       // odd width: half is 360
                                           HalfCase{721, 359.9f, -1},
                                           HalfCase{1080, 540, 1},
                                           HalfCase{1080, 539, -1},
                                           HalfCase{1080, 0, -1},
                                           HalfCase{1080, 1079, 1}));

struct RateCase {
    int controlType;
    float accelX;
    bool pointer, left, right;
    float speedFraction;
    float perSecond;
};

class Rates : public Steering, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Rates, SidewaysRatePerSecond) {
    const RateCase& c = GetParam();
    GameParams::controlType = c.controlType;
    CarParams::speed = CarParams::MAX_SPEED * c.speedFraction;
    w.input().accelX = c.accelX;
    if (c.pointer) Hold(100);   // left half
    w.input().leftHeld = c.left;
    w.input().rightHeld = c.right;
    EXPECT_NEAR(OneSecond(), c.perSecond, 2e-3f * (1 + std::abs(c.perSecond)));
}

constexpr int T = GameParams::TOUCH, L = GameParams::TILT;
constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Modes, Rates,
    ::testing::Values(
        // Touch: 0.02 x 140 x speed / MAX_SPEED; the tilt is ignored.
        RateCase{T, 0, true, false, false, 1, -2.8f}, RateCase{T, 0, true, false, false, 0.5f, -1.4f},
        RateCase{T, 0.5f, false, false, false, 1, 0},
        // Desktop keys in touch mode act as a held half; a held pointer decides over them.
        RateCase{T, 0, false, false, true, 1, 2.8f}, RateCase{T, 0, false, true, false, 1, -2.8f},
        RateCase{T, 0, true, false, true, 1, -2.8f}, RateCase{T, 0, false, true, true, 1, 0},
        // Tilt: g x 30 x speed / MAX_SPEED, no dead zone; beyond sqrt(120) g it counts as 1 g.
        RateCase{L, 0.2f, false, false, false, 1, 6}, RateCase{L, -0.05f, false, false, false, 0.5f, -0.75f},
        RateCase{L, 10, false, false, false, 1, 300}, RateCase{L, 11, false, false, false, 1, 30},
        RateCase{L, -11, false, false, false, 1, -30},
        // Readings whose float square overflows, infinite ones (a script's "tilt 1e39") and NaN keep
        // the car's x finite: past the limit is 1 g its way, NaN steers nothing.
        RateCase{L, 3e19f, false, false, false, 1, 30}, RateCase{L, -1e30f, false, false, false, 1, -30},
        RateCase{L, kInf, false, false, false, 1, 30}, RateCase{L, -kInf, false, false, false, 1, -30},
        RateCase{L, kInf, false, true, false, 1, 30}, RateCase{L, kNaN, false, false, true, 1, 0},
        // The pointer does nothing in tilt mode; the keys add 0.1 g each way.
        RateCase{L, 0, true, false, false, 1, 0}, RateCase{L, 0, false, false, true, 1, 3},
        RateCase{L, 0.2f, false, true, false, 1, 3},
        // At rest nothing steers.
        RateCase{T, 0, true, false, false, 0, 0}, RateCase{L, 0.5f, false, false, false, 0, 0}));

TEST_F(Steering, NoSteeringWhilePausedOrSkidding) {
    Hold(1000);
    w.time().setTimeScale(0);
    EXPECT_EQ(OneSecond(), 0);
    w.time().setTimeScale(1);
    pc->isImpact = true;
    EXPECT_EQ(OneSecond(), 0);
    GameParams::controlType = GameParams::TILT;
    w.input().accelX = 0.5f;
    EXPECT_EQ(OneSecond(), 0);
    pc->isImpact = false;
    EXPECT_GT(OneSecond(), 0);
}

TEST_F(Steering, ScriptedKeysHoldAndReleaseTheDesktopSteeringKeys) {
    const auto* key = platform::DriverHooks::Instance().FindCommand("key");
    ASSERT_NE(key, nullptr);
    std::string err;
    ASSERT_TRUE(key->run(w, {"right", "down"}, &err)) << err;
    EXPECT_NEAR(OneSecond(), 2.8f, 1e-3f);
    ASSERT_TRUE(key->run(w, {"right", "up"}, &err)) << err;
    EXPECT_EQ(OneSecond(), 0);
    EXPECT_FALSE(key->run(w, {"up", "right"}, &err));
    EXPECT_NE(err.find("key left down"), std::string::npos) << err;
}

}  // namespace
}  // namespace rb::test
