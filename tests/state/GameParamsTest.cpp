// Saved progress: the seven keys, their encodings, and what a damaged store does.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/base/Log.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"

namespace rb {
namespace {

// The top two bits of a stored expiry carry its kind and the lower 62 bits its ticks: 1 is Utc, 2
// is Local and 0 is Unspecified. Kind 2 sets the sign bit, so a stored local time is a negative
// number.
constexpr int64_t kKindUtc = int64_t{1} << 62;
constexpr int64_t kKindLocal = int64_t{2} << 62;
// 2026-12-23 00:00:00 as ticks since 0001-01-01.
constexpr int64_t kSomeDay = 639021024000000000LL;

// tzset makes the C library read TZ again; without it a changed variable might not reach later
// local-time conversions.
void SetTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

// Each test gets a new fixture object, and with it an empty store and an empty log. The GameParams
// fields are static and outlive a test, which is why SetUp also resets process state.
class SavedProgress : public ::testing::Test {
protected:
    platform::MemoryPrefsStore prefs;
    std::vector<std::string> log;
    platform::Log::Sink oldSink;

    void SetUp() override {
        platform::Services::prefs = &prefs;
        test::ResetProcessState();
        // The sink holds a pointer to this fixture, so TearDown has to put the old one back before
        // the fixture is destroyed.
        oldSink = platform::Log::SetSink([this](platform::LogLevel, const std::string& m) { log.push_back(m); });
        // A fixed zone keeps expiry results independent of the machine's own zone; ExpiryKinds
        // switches it per case.
        SetTimeZone("UTC0");
    }
    void TearDown() override {
        platform::Log::SetSink(oldSink);
        platform::Services::prefs = nullptr;
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(SavedProgress, EmptyStoreKeepsTheFirstStartValues) {
    GameParams::GetSaveData();
    EXPECT_TRUE(GameParams::sound);
    EXPECT_EQ(GameParams::bestScore, 0);
    EXPECT_EQ(GameParams::coin, 5);
    EXPECT_EQ(GameParams::controlType, GameParams::TOUCH);
    EXPECT_FALSE(GameParams::doRated);
    EXPECT_TRUE(GameParams::fbList.empty());
    EXPECT_EQ(GameParams::expire_at, DateTime::MinValue());
    // A missing expiry key is normal on a first start and logs nothing, unlike a key that is
    // present but holds an empty string.
    EXPECT_TRUE(log.empty());
}

TEST_F(SavedProgress, IntegerKeysAndBooleans) {
    prefs.SetInt("adjflakjdfadfjs.sound", 2);   // any non-zero integer is true
    prefs.SetInt("adjflakjdfadfjs.best", 4321);
    prefs.SetInt("adjflakjdfadfjs.coin", 17);
    prefs.SetInt("adjflakjdfadfjs.controltype", 1);
    // doRated starts out false, so this value shows that a negative integer counts as true as
    // well.
    prefs.SetInt("adjflakjdfadfjs.rated", -1);
    GameParams::GetSaveData();
    EXPECT_TRUE(GameParams::sound);
    EXPECT_EQ(GameParams::bestScore, 4321);
    EXPECT_EQ(GameParams::coin, 17);
    EXPECT_EQ(GameParams::controlType, GameParams::TILT);
    EXPECT_TRUE(GameParams::doRated);

    // sound starts out true, so only this second load, with 0, shows that its key is really read.
    prefs.SetInt("adjflakjdfadfjs.sound", 0);
    prefs.SetInt("adjflakjdfadfjs.rated", 0);
    GameParams::GetSaveData();
    EXPECT_FALSE(GameParams::sound);
    EXPECT_FALSE(GameParams::doRated);
}

TEST_F(SavedProgress, SaveWritesOneKeyAndFlushesAtOnce) {
    struct Case {
        void (*save)();
        const char* key;
        int expected;
    };
    // None of these is the first-start value, so a save that wrote a default instead of the field
    // would fail.
    GameParams::sound = false;
    GameParams::bestScore = 123;
    GameParams::coin = 8;
    GameParams::controlType = GameParams::TILT;
    GameParams::doRated = true;
    const Case cases[] = {
        {GameParams::SaveSound, "adjflakjdfadfjs.sound", 0},
        {GameParams::SaveBestScore, "adjflakjdfadfjs.best", 123},
        {GameParams::SaveCoin, "adjflakjdfadfjs.coin", 8},
        {GameParams::SaveControlType, "adjflakjdfadfjs.controltype", 1},
        {GameParams::SaveDoRated, "adjflakjdfadfjs.rated", 1},
    };
    int flushes = prefs.flushCount();
    for (const Case& c : cases) {
        c.save();
        EXPECT_EQ(prefs.GetInt(c.key), c.expected) << c.key;
        // The expected count rises by one per save, so a save that does not flush, or flushes
        // twice, fails here.
        EXPECT_EQ(prefs.flushCount(), ++flushes) << c.key;
    }
    GameParams::sound = true;
    GameParams::SaveSound();
    EXPECT_EQ(prefs.GetInt("adjflakjdfadfjs.sound"), 1);
}

TEST_F(SavedProgress, ListIsSplitAtEverySeparatorAndAppended) {
    prefs.SetString("adjflakjdfadfjs.FB", "a||b|");
    GameParams::GetSaveData();
    EXPECT_EQ(GameParams::fbList, (std::vector<std::string>{"a", "", "b", ""}));

    // Loading never clears the list: the four items from above stay and the empty text adds a
    // fifth.
    prefs.SetString("adjflakjdfadfjs.FB", "");   // one empty item, added to what is there
    GameParams::GetSaveData();
    EXPECT_EQ(GameParams::fbList, (std::vector<std::string>{"a", "", "b", "", ""}));
}

TEST_F(SavedProgress, ExpiryKinds) {
    struct Case {
        const char* tz;
        int64_t stored;
        DateTime expected;
    };
    // POSIX zone strings count hours west of UTC as positive, so XYZ-2 lies two hours east. Its
    // expected shift is 2 * 3600 seconds of 10,000,000 ticks each, 72,000,000,000 ticks.
    const Case cases[] = {
        {"UTC0", kSomeDay, {kSomeDay, DateTime::Kind::Unspecified}},
        {"UTC0", kKindUtc | kSomeDay, {kSomeDay, DateTime::Kind::Utc}},
        {"UTC0", kKindLocal | kSomeDay, {kSomeDay, DateTime::Kind::Local}},
        // A local time is stored as its UTC ticks: two hours ahead of UTC it reads back two hours later.
        {"XYZ-2", kKindLocal | kSomeDay, {kSomeDay + 2 * 3600 * 10000000LL, DateTime::Kind::Local}},
        {"UTC0", 0, DateTime::MinValue()},
        {"UTC0", DateTime::kMaxTicks, {DateTime::kMaxTicks, DateTime::Kind::Unspecified}},
    };
    for (const Case& c : cases) {
        SetTimeZone(c.tz);
        // No case expects 5 ticks, so a load that left the field alone cannot pass by accident.
        GameParams::expire_at = {5, DateTime::Kind::Utc};
        prefs.SetString("adjflakjdfadfjs.expire", std::to_string(c.stored));
        GameParams::GetSaveData();
        EXPECT_EQ(GameParams::expire_at.ticks, c.expected.ticks) << c.stored << " in " << c.tz;
        EXPECT_EQ(GameParams::expire_at.kind, c.expected.kind) << c.stored << " in " << c.tz;
        // And back into the same stored form.
        EXPECT_EQ(GameParams::expire_at.ToBinary(), c.stored) << c.stored << " in " << c.tz;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SavedProgress, BadExpiryTextKeepsTheFieldLoadsTheRestAndLogsTheKey) {
    // The cases fail at different stages: the text is no number, the number does not fit, the
    // ticks are out of range, or the kind is 3. The last one is written as -4611686018427387899, a
    // valid 64-bit integer that only the kind check can refuse.
    const std::string bad[] = {
        "",                                          // not a number
        "soon",
        "12 ",                                       // trailing text
        "99999999999999999999",                      // beyond 64 bits
        std::to_string(DateTime::kMaxTicks + 1),     // beyond the last representable tick
        std::to_string(static_cast<int64_t>(uint64_t{3} << 62 | 5)),   // no such kind
    };
    for (const std::string& text : bad) {
        log.clear();
        const DateTime before{kSomeDay, DateTime::Kind::Utc};
        GameParams::expire_at = before;
        // Reset on each pass, so that true afterwards proves the load went on past the bad expiry.
        GameParams::doRated = false;
        prefs.SetString("adjflakjdfadfjs.expire", text);
        prefs.SetInt("adjflakjdfadfjs.rated", 1);   // read after the expiry key
        GameParams::GetSaveData();
        EXPECT_EQ(GameParams::expire_at, before) << '"' << text << '"';
        EXPECT_TRUE(GameParams::doRated) << '"' << text << '"';
        // This must stop the test on failure, because the next line reads log[0].
        ASSERT_EQ(log.size(), 1u) << '"' << text << '"';
        EXPECT_NE(log[0].find("adjflakjdfadfjs.expire"), std::string::npos) << log[0];
    }
}

// The text is not converted to a number: coin keeps its first-start 5 and becomes neither 12 nor
// 0.
TEST_F(SavedProgress, KeyStoredWithTheWrongTypeLeavesTheField) {
    prefs.SetString("adjflakjdfadfjs.coin", "12");
    GameParams::GetSaveData();
    EXPECT_EQ(GameParams::coin, 5);
}

TEST_F(SavedProgress, CoinsFromATamperedStoreSaturateInsteadOfOverflowing) {
    struct Case { int stored, added, expected; };
    // The sum is clamped only at the limits of int. A negative total is not raised to zero: -7 + 3
    // gives -4, and INT_MIN + 3 is an ordinary sum.
    const Case cases[] = {
        {INT_MAX, 3, INT_MAX},
        {INT_MAX - 2, GameParams::COINS_PER_VIDEO_ADS, INT_MAX},
        {INT_MAX - 5, GameParams::COINS_PER_VIDEO_ADS, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, 3, INT_MIN + 3},
        {-7, 3, -4},
    };
    for (const Case& c : cases) {
        prefs.SetInt("adjflakjdfadfjs.coin", c.stored);
        GameParams::GetSaveData();
        GameParams::AddCoin(c.added);
        // Saving as well checks that the clamped total is what reaches the store.
        GameParams::SaveCoin();
        EXPECT_EQ(GameParams::coin, c.expected) << c.stored << " + " << c.added;
        EXPECT_EQ(prefs.GetInt("adjflakjdfadfjs.coin"), c.expected) << c.stored << " + " << c.added;
    }
}

TEST(PlaySound, HonoursTheSoundSetting) {
    platform::AudioSource au;
    GameParams::sound = false;
    // Both the immediate and the delayed path have to respect the setting.
    GameParams::PlaySound(&au, 0);
    GameParams::PlaySound(&au, 1.5f);
    EXPECT_FALSE(au.isPlaying());

    GameParams::sound = true;
    GameParams::PlaySound(&au, 0.5f);
    EXPECT_EQ(au.state(), platform::AudioSource::State::Delayed);
    // Stopping first means the Playing state below can only come from the call with no delay.
    au.Stop();
    GameParams::PlaySound(&au, 0);
    EXPECT_EQ(au.state(), platform::AudioSource::State::Playing);
    GameParams::PlaySound(platform::AudioRef(), 0);   // an empty reference does nothing
}

TEST(RoundTables, TheTwoTablesDifferOnlyInTheCarMix) {
    // S_TO_PASS steps of MINI_DELTA must cover the distance from MINI_CAR_START_Y to 4, so a
    // change to one of these constants needs a matching change in another.
    EXPECT_NEAR(GameParams::MINI_DELTA * GameParams::S_TO_PASS, 4 - GameParams::MINI_CAR_START_Y, 1e-4);
    for (size_t i = 0; i < 4; ++i) {
        for (const auto* t : {&GameParams::round0, &GameParams::round1}) {
            const RoundParams& r = (*t)[i];
            // The six shares split one whole, so raising one means lowering others in the same
            // row.
            EXPECT_NEAR(r.normalPercent + r.mediumPercent + r.hardPercent + r.struckPercent + r.petrolPercent +
                            r.orbPercent, 1.0, 1e-6);
        }
        EXPECT_EQ(GameParams::round0[i].numNeedToPetrol, GameParams::round1[i].numNeedToPetrol);
        EXPECT_EQ(GameParams::round0[i].normalNum, GameParams::round1[i].normalNum);
    }
    // Two spot values pin the tables themselves, since the checks above would still pass if both
    // tables changed together.
    EXPECT_EQ(GameParams::round0[0].numNeedToPetrol, 42);
    EXPECT_FLOAT_EQ(GameParams::round1[3].hardPercent, 0.37f);
}

}  // namespace
}  // namespace rb
