// The start sequence, the acceleration ramp, the fuel clock and the by-name sound operations.
#include "race/GameController.h"
#include "player/CarFixture.h"

namespace rb::test {
namespace {

using StartSequence = CarFixture;

// Positions in car->audio as the fixture fills it; Sound() takes these, so the order must match
// the fixture's clips array.
enum { kCount1, kCount2, kRun, kPetrol, kImpact, kBrake, kJingle };

// With sound on, both times are 4 s later, which equals the jingle's clip length in the fixture.
struct TimingCase {
    bool sound;
    double goAt;     // seconds from the first frame to the go beep (traffic starts)
    double rampAt;   // ... to the ramp and the fuel clock
};

class StartTiming : public CarFixture, public ::testing::WithParamInterface<TimingCase> {};

// Times count from the first frame, which starts the sequence. The phases are told apart by state:
// ENEMY_SPEED 12 marks the go, a speed above 0 the ramp, MAX_SPEED its end.
TEST_P(StartTiming, TrafficGoesThenCarRampsToFullSpeedInFiveSeconds) {
    const TimingCase& c = GetParam();
    GameParams::sound = c.sound;
    t.Frame();
    const double first = Now();
    EXPECT_EQ(CarParams::speed, 0);

    double go = RunUntil([] { return CarParams::ENEMY_SPEED == 12; }) - first;
    EXPECT_NEAR(go, c.goAt, 1.5 * kFrame);
    EXPECT_EQ(CarParams::speed, 0);
    EXPECT_TRUE(car->sprite->enabled) << "the car is shown again after the blinking";

    double ramp = RunUntil([] { return CarParams::speed > 0; }) - first;
    EXPECT_NEAR(ramp, c.rampAt + kFrame, 1.5 * kFrame);   // the ramp's first step writes 0
    // The fuel clock starts with the ramp, but its first unit goes only after 0.8 s, so the count
    // is still full here.
    EXPECT_EQ(GameParams::seconds, 100);

    double full = RunUntil([] { return CarParams::speed == CarParams::MAX_SPEED; }) - first;
    EXPECT_NEAR(full, c.rampAt + 5, 1.5 * kFrame);
    EXPECT_EQ(speedText->text->text, "400 km/h");
    EXPECT_TRUE(GameParams::finishStartSound);

    if (c.sound) {
        EXPECT_EQ(Sound(kJingle).startSerial(), 1u);
        EXPECT_EQ(Sound(kCount1).startSerial(), 3u) << "three beeps";
        EXPECT_EQ(Sound(kCount2).startSerial(), 1u) << "one go beep";
        EXPECT_TRUE(Sound(kRun).isPlaying());
        EXPECT_FLOAT_EQ(Sound(kRun).pitch(), 1.2f);
    } else {
        for (int i = 0; i < 7; ++i) EXPECT_EQ(Sound(i).startSerial(), 0u) << "sound " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, StartTiming,
                         ::testing::Values(TimingCase{true, 8, 9}, TimingCase{false, 4, 5}));

TEST_F(StartSequence, CarBlinksDuringTheCountDown) {
    GameParams::sound = false;
    t.Frame();
    // Visible at 1.0-1.25, hidden 1.25-1.5, shown 1.5-1.75, hidden 1.75-2.0, shown from 2.0.
    t.RunFor(1.1);
    EXPECT_TRUE(car->sprite->enabled);
    // The samples fall at 1.1, 1.35 and 1.6 s, each 0.1 s after a switch, so a frame of rounding
    // cannot change the result.
    t.RunFor(0.25);
    EXPECT_FALSE(car->sprite->enabled);
    EXPECT_FALSE(shadow->sprite->enabled);
    t.RunFor(0.25);
    EXPECT_TRUE(car->sprite->enabled);
    EXPECT_TRUE(shadow->sprite->enabled);
    EXPECT_TRUE(car->shape->enabled) << "only the drawing blinks";
}

// Two things are held separately: the jingle by the stop message, the sequence by the time scale
// of 0. The 10 s of frames exceed the 6 s left, so a sequence that was not held would reach the
// go.
TEST_F(StartSequence, PauseDuringTheJingleHoldsItAndTheSequence) {
    t.Frame();
    t.RunFor(2);
    ASSERT_TRUE(Sound(kJingle).isPlaying());
    float heldAt = Sound(kJingle).position();

    // What the race controller does on pause.
    w.time().setTimeScale(0);
    car->SendMessage("StopStartSound");
    car->SendMessage("StopEngineSound");
    t.RunFor(10);
    EXPECT_EQ(Sound(kJingle).state(), platform::AudioSource::State::Paused);
    EXPECT_FLOAT_EQ(Sound(kJingle).position(), heldAt);
    EXPECT_FALSE(GameParams::finishStartSound);
    EXPECT_EQ(CarParams::ENEMY_SPEED, 0);

    // ... and on continue: the engine stays off at rest, the jingle goes on where it stopped.
    car->SendMessage("PlayEngineSound");
    car->SendMessage("PlayStartSound");
    w.time().setTimeScale(1);
    // The car is still at speed 0, so PlayEngineSound must not start the engine.
    EXPECT_FALSE(Sound(kRun).isPlaying());
    EXPECT_TRUE(Sound(kJingle).isPlaying());
    EXPECT_FLOAT_EQ(Sound(kJingle).position(), heldAt);
    // A serial still at 1 means the jingle was resumed and not started again from the beginning.
    EXPECT_EQ(Sound(kJingle).startSerial(), 1u);

    // The sequence's own wait resumes with the time it had left: 6 s to the go beep.
    double from = Now();
    double go = RunUntil([] { return CarParams::ENEMY_SPEED == 12; }) - from;
    // 2 of the 8 s had passed before the pause, so 6 s remain.
    EXPECT_NEAR(go, 6, 2 * kFrame);

    // After the jingle has passed, pause and continue play no jingle.
    car->SendMessage("StopStartSound");
    car->SendMessage("PlayStartSound");
    EXPECT_FALSE(Sound(kJingle).isPlaying());
    EXPECT_EQ(Sound(kJingle).startSerial(), 1u);
}

// At full speed with sound on, the engine stops and starts again. The second half changes only the
// setting, so the silence there comes from the setting and not from the speed.
TEST_F(StartSequence, EngineOperationsFollowSpeedAndSetting) {
    RunToFullSpeed();
    ASSERT_TRUE(Sound(kRun).isPlaying());
    car->SendMessage("StopEngineSound");
    EXPECT_FALSE(Sound(kRun).isPlaying());
    car->SendMessage("PlayEngineSound");
    EXPECT_TRUE(Sound(kRun).isPlaying());

    car->SendMessage("StopEngineSound");
    GameParams::sound = false;
    car->SendMessage("PlayEngineSound");
    EXPECT_FALSE(Sound(kRun).isPlaying());
}

// The fuel clock needs a race controller to call at zero.
class FuelClock : public CarFixture {
protected:
    GameController* gc = nullptr;
    void SetUp() override {
        // The base set-up comes first: it resets the state and creates pc, which is linked to the
        // controller below.
        CarFixture::SetUp();
        platform::SceneNode* n = w.CreateNode("gameController");
        gc = w.AddBehaviour<GameController>(n);
        pc->gameController = gc;
    }
    // Runs to the moment the clock starts (sound off: 5 s), returns that game time.
    double RunToClockStart() {
        GameParams::sound = false;
        t.Frame();
        // Nothing visible marks the clock's start, so it is worked out as 1 s after the go: 4 + 1
        // = 5 s with sound off.
        double start = RunUntil([] { return CarParams::ENEMY_SPEED == 12; }) + 1;
        // Half a frame of slack, so that rounding cannot make the loop run one frame too far.
        RunUntil([&] { return Now() >= start - kFrame / 2; });
        return Now();
    }
};

// Each unit lasts 0.8 s, so 100 units last 80 s.
TEST_F(FuelClock, HundredUnitsLastEightySeconds) {
    double start = RunToClockStart();
    double first = RunUntil([] { return GameParams::seconds < 100; }) - start;
    EXPECT_NEAR(first, 0.8, 1.5 * kFrame);
    EXPECT_EQ(timeText->text->text, "099");

    // The limit is raised to 100 s because RunUntil's default of 60 would give up before the fuel
    // runs out.
    double end = RunUntil([] { return GameParams::isGameOver; }, 100) - start;
    EXPECT_NEAR(end, 80, 2 * kFrame);
    EXPECT_EQ(GameParams::seconds, 0);
    EXPECT_EQ(timeText->text->text, "000");
}

// The crash takes 4 units to 0, not -1, at 0.3 s into a 0.8 s step. The run ends when that step
// completes, 0.8 s after the clock's start, because the crash does not restart the step.
TEST_F(FuelClock, CrashToZeroEndsTheRunAtTheNextTick) {
    double start = RunToClockStart();
    GameParams::seconds = 4;
    // 0.3 s into a step of the clock the car hits a road edge.
    RunUntil([&] { return Now() >= start + 0.3; });
    platform::SceneNode* wall = w.CreateNode("wall");
    wall->tag = "wall";
    wall->localPosition = car->localPosition;
    wall->shape = platform::TriggerShape{};
    w.Destroy(wall, 0.5f);
    t.Frame();
    EXPECT_EQ(GameParams::seconds, 0);
    EXPECT_EQ(timeText->text->text, "000");
    EXPECT_FALSE(GameParams::isGameOver) << "a crash never ends the run by itself";

    double end = RunUntil([] { return GameParams::isGameOver; }, 5) - start;
    EXPECT_NEAR(end, 0.8, 1.5 * kFrame);
    EXPECT_EQ(GameParams::seconds, 0);
    EXPECT_EQ(timeText->text->text, "000");
}

TEST_F(FuelClock, StartCountDownPaintsTheTimeWhiteAndStartsAFreshClock) {
    // As a save-me finds it: the old clock ended at 000, the fuel is refilled to 35.
    timeText->text->color = {1, 0, 0, 1};
    timeText->text->text = "000";
    GameParams::seconds = 35;
    car->SendMessage("StartCountDown");
    EXPECT_EQ(timeText->text->color, platform::kWhite);
    EXPECT_EQ(timeText->text->text, "035");   // at once, not at the first tick
    t.RunFor(0.8 + kFrame);
    EXPECT_EQ(GameParams::seconds, 34);
    EXPECT_EQ(timeText->text->text, "034");
}

// Uses no fixture, so it resets the shared state itself at both ends. No frame runs; the text
// methods are called directly and need only the three text nodes.
TEST(HeadUpTexts, Formats) {
    ResetProcessState();
    // Six digits is a minimum width: 50 is padded, while the seven digits of 1234567 are shown in
    // full.
    struct Case { int score; const char* shown; } cases[] = {{0, "000000"}, {50, "000050"}, {1234567, "1234567"}};
    TestWorld t;
    platform::SceneNode* car = t.world.CreateNode("player");
    auto* pc = t.world.AddBehaviour<PlayerController>(car);
    platform::SceneNode* score = t.world.CreateNode("scoreText");
    score->text.emplace();
    platform::SceneNode* time = t.world.CreateNode("timeText");
    time->text.emplace();
    platform::SceneNode* speed = t.world.CreateNode("speedText");
    speed->text.emplace();
    pc->scoreText = score;
    pc->timeText = time;
    pc->speedText = speed;
    for (auto& c : cases) {
        // The score is static and AddScore adds to it, so it is cleared for each case.
        GameParams::score = 0;
        pc->AddScore(c.score);
        EXPECT_EQ(score->text->text, c.shown);
    }
    GameParams::seconds = 7;
    pc->UpdateTimeText();
    EXPECT_EQ(time->text->text, "007");
    // UpdateTimeText also corrects the stored value: -1 is shown as "000" and seconds itself
    // becomes 0.
    GameParams::seconds = -1;
    pc->UpdateTimeText();
    EXPECT_EQ(time->text->text, "000");
    EXPECT_EQ(GameParams::seconds, 0);
    CarParams::MAX_SPEED = 18;
    // The text scales the maximum to 400 km/h: 11.7 / 18 x 400 = 260.
    CarParams::speed = 18 * 0.65f;
    pc->SetSpeedText();
    EXPECT_EQ(speed->text->text, "260 km/h");
    CarParams::speed = 0.04f;   // 0.89 km/h truncates to 0
    pc->SetSpeedText();
    EXPECT_EQ(speed->text->text, "000 km/h");
    ResetProcessState();
}

}  // namespace
}  // namespace rb::test
