// Saved progress (preference keys and encodings), the run and round resets and the sound-effect path.
#include "state/GameParams.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/core/AudioRef.h"
#include "platform/core/Behaviour.h"
#include "platform/base/Log.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Services.h"
#include "state/CarParams.h"

namespace rb {

namespace {

void ReadBool(platform::PrefsStore& prefs, const char* key, bool& field) {
    // Any nonzero number reads as true, not just the 1 that the save methods write.
    if (auto v = prefs.GetInt(key)) field = *v != 0;
}

void ReadInt(platform::PrefsStore& prefs, const char* key, int& field) {
    if (auto v = prefs.GetInt(key)) field = *v;
}

// Every item between separators, empty ones included ("" is one empty item).
void AppendSplit(const std::string& text, char sep, std::vector<std::string>& out) {
    // "a|b" gives "a" and "b", "a||b" has an empty item between them, and a trailing separator
    // adds an empty last item.
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        // After a trailing separator start equals the text's size, which find and substr both
        // accept.
        start = at + 1;
    }
}

// The whole text as a decimal signed 64-bit integer.
bool ParseInt64(const std::string& text, int64_t* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a leading minus but no plus sign or leading space, and reports overflow
    // through ec. "12x" parses as 12 but leaves end at the x, so it is refused.
    auto [end, ec] = std::from_chars(first, last, *out);
    return ec == std::errc() && end == last && first != last;
}

void WriteInt(const char* key, int value) {
    platform::PrefsStore* prefs = platform::Services::prefs;
    // Without a store the value stays in memory only and the caller is not told.
    if (!prefs) return;
    prefs->SetInt(key, value);
    prefs->Flush();
}

}  // namespace

void GameParams::GetSaveData() {
    platform::PrefsStore* prefs = platform::Services::prefs;
    if (!prefs) return;
    ReadBool(*prefs, SOUND_KEY, sound);
    ReadInt(*prefs, BEST_KEY, bestScore);
    ReadInt(*prefs, COIN_KEY, coin);
    ReadInt(*prefs, CONTROL_TYPE_KEY, controlType);
    if (auto list = prefs->GetString(FB_KEY)) AppendSplit(*list, LIST_SEPARATOR, fbList);
    if (auto text = prefs->GetString(EXPIRE_KEY)) {
        // A damaged expiry text must not stop the rest of the progress from loading.
        int64_t data = 0;
        std::optional<DateTime> when;
        // Text that is no number leaves when empty, just as a refused date does, so both end in
        // the warning below.
        if (ParseInt64(*text, &data)) when = DateTime::FromBinary(data);
        if (when) expire_at = *when;
        else
            platform::Log::Warning(std::string("saved progress: the value under '") + EXPIRE_KEY + "' (\"" + *text +
                                   "\") is not a valid date-time; keeping the expiry unchanged");
    }
    ReadBool(*prefs, DO_RATED_KEY, doRated);
}

void GameParams::AddCoin(int amount) {
    // The sum is taken in 64 bits because int would overflow before the clamp: 2147483647 plus 3
    // comes out as 2147483647.
    int64_t sum = int64_t{coin} + amount;
    coin = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

void GameParams::SaveSound() { WriteInt(SOUND_KEY, sound ? 1 : 0); }
void GameParams::SaveBestScore() { WriteInt(BEST_KEY, bestScore); }
void GameParams::SaveCoin() { WriteInt(COIN_KEY, coin); }
void GameParams::SaveControlType() { WriteInt(CONTROL_TYPE_KEY, controlType); }
void GameParams::SaveDoRated() { WriteInt(DO_RATED_KEY, doRated ? 1 : 0); }

void GameParams::PlaySound(platform::AudioSource* au, float delay) {
    // The setting is read once, at the call; turning sound off during the delay does not cancel
    // the start here.
    if (!sound || !au) return;
    // Play() resumes a paused source (a jingle held by the pause) and restarts any other.
    if (delay > 0) au->PlayDelayed(delay);
    else au->Play();
}

void GameParams::PlaySound(const platform::AudioRef& au, float delay) { PlaySound(au.get(), delay); }

void GameParams::ResetRunValues() {
    seconds = FULL_SECONDS;
    score = 0;
    S = 0;
    playerHasCrash = false;
    supermanHasFly = false;
    // Only the limit returns to 18; the current CarParams::speed is not changed here.
    CarParams::MAX_SPEED = CarParams::START_MAX_SPEED;
    isGameOver = false;
    finishStartSound = false;
}

// Unlike ResetRunValues, this leaves isGameOver and finishStartSound as they are.
void GameParams::ResetRound() {
    S = 0;
    seconds = FULL_SECONDS;
    playerHasCrash = false;
    supermanHasFly = false;
}

}  // namespace rb
