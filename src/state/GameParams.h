#pragma once
// GameParams: the game's constants, the shared run state, the saved progress and the two round
// tables. Everything is static and lives for the whole process; only the operations below and the
// behaviours that own a value change it.
//
//   GameParams::GetSaveData();                 // home scene creation: load the saved progress
//   GameParams::AddCoin(3); GameParams::SaveCoin();
//   GameParams::PlaySound(clickSound, 0);      // every sound effect, honouring the sound setting
//   GameParams::ResetRunValues();              // exit or again: a new run
#include <array>
#include <string>
#include <vector>

#include "state/DateTime.h"
#include "state/RoundParams.h"

namespace platform {
class AudioSource;
class AudioRef;
}  // namespace platform

namespace rb {

class GameParams {
public:
    GameParams() = delete;

    // Constants.
    static constexpr int VERSION_CODE = 24;
    static constexpr int HOME_SCENE = 0;
    static constexpr int GAME_SCENE = 1;
    static constexpr int TOUCH = 0;
    static constexpr int TILT = 1;
    static constexpr float S_TO_PASS = 1300;
    static constexpr float Y_DISTANCE = 22.6f;
    static constexpr float MINI_CAR_START_Y = -3.78f;
    static constexpr float MINI_DELTA = (4 - MINI_CAR_START_Y) / S_TO_PASS;
    static constexpr float MAP_MIN_Y = -5.6f;
    static constexpr int COINS_PER_VIDEO_ADS = 5;
    static constexpr float displaySpeed = 400;
    static constexpr float timePerSecond = 0.8f;
    // The fuel clock of a new run and of every new round.
    static constexpr int FULL_SECONDS = 100;

    // Run and process state.
    static inline float S = 0;
    static inline int seconds = FULL_SECONDS;
    static inline int score = 0;
    static inline bool isGameOver = false;
    static inline bool finishStartSound = false;
    static inline int controlType = TOUCH;
    static inline bool sound = true;
    static inline int bestScore = 0;
    static inline int coin = 5;
    static inline bool rateShown = false;
    static inline bool doRated = false;
    static inline bool supermanHasFly = false;
    static inline bool playerHasCrash = false;

    // Round tables: the first four rounds of a run, then every later round.
    static constexpr std::array<RoundParams, 4> round0{{
        {0.37f, 0.25f, 0.20f, 0.15f, 0, 0.03f, 4, 2, 42},
        {0.37f, 0.25f, 0.20f, 0.15f, 0, 0.03f, 4, 2, 41},
        {0.30f, 0.30f, 0.22f, 0.15f, 0, 0.03f, 3, 2, 40},
        {0.30f, 0.25f, 0.27f, 0.15f, 0, 0.03f, 3, 2, 40},
    }};
    static constexpr std::array<RoundParams, 4> round1{{
        {0.25f, 0.37f, 0.20f, 0.15f, 0, 0.03f, 4, 2, 42},
        {0.25f, 0.37f, 0.20f, 0.15f, 0, 0.03f, 4, 2, 41},
        {0.25f, 0.35f, 0.22f, 0.15f, 0, 0.03f, 3, 2, 40},
        {0.20f, 0.25f, 0.37f, 0.15f, 0, 0.03f, 3, 2, 40},
    }};

    static inline std::vector<std::string> fbList;
    static inline DateTime expire_at = DateTime::MinValue();

    // Changes coin by amount, held at the int limits: a tampered store or a long run never overflows it.
    static void AddCoin(int amount);
    // Loads the saved progress; a key the store does not hold leaves its field as it is.
    static void GetSaveData();
    // Each writes its one key and flushes the store at once.
    static void SaveSound();
    static void SaveBestScore();
    static void SaveCoin();
    static void SaveControlType();
    static void SaveDoRated();
    // Leaving or restarting a run: the run values start again (seconds, score, S, the round's
    // crash and bonus flags, MAX_SPEED of CarParams, isGameOver, finishStartSound). Coins, best
    // score, settings and rateShown are kept; the caller sets the time scale back to 1.
    static void ResetRunValues();
    // A round passed: its distance and the fuel clock start again and its crash and bonus flags
    // clear. The score and the top speed are not touched.
    static void ResetRound();

    // Starts the source after delay seconds if sound is on; does nothing if it is off.
    static void PlaySound(platform::AudioSource* au, float delay);
    static void PlaySound(const platform::AudioRef& au, float delay);

private:
    // The stored key texts: part of the saved data, never to change.
    static constexpr const char* SOUND_KEY = "adjflakjdfadfjs.sound";
    static constexpr const char* BEST_KEY = "adjflakjdfadfjs.best";
    static constexpr const char* COIN_KEY = "adjflakjdfadfjs.coin";
    static constexpr const char* CONTROL_TYPE_KEY = "adjflakjdfadfjs.controltype";
    static constexpr const char* FB_KEY = "adjflakjdfadfjs.FB";
    static constexpr const char* EXPIRE_KEY = "adjflakjdfadfjs.expire";
    static constexpr const char* DO_RATED_KEY = "adjflakjdfadfjs.rated";
    static constexpr char LIST_SEPARATOR = '|';
};

}  // namespace rb
