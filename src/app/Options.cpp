#include "app/Options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "app/TextNumbers.h"

namespace rb::app {

namespace {

bool IsThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t FreshSeed() {
    uint32_t seed = 0;
    if (::getentropy(&seed, sizeof seed) == 0) return seed;
    // No entropy to be had: the clock's nanoseconds differ from one launch to the next.
    const auto ns = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(ns ^ (ns >> 32));
}

}  // namespace

uint32_t RunSeed(const Options& options) {
    if (options.seed) return *options.seed;
    return options.headless ? 1 : FreshSeed();
}

const char* Usage() {
    return "usage: roadbrawl [--headless] [--fixed-step] [--window WxH] [--duration S] [--seed N] [--data-dir DIR]\n"
           "                 [--config FILE] [--script FILE] [--trace FILE] [--assets DIR]\n"
           "                 [--safe-area TOP,RIGHT,BOTTOM,LEFT] [--record FILE] [--replay FILE]\n"
           "                 [--art full|half]\n"
           "  --headless      no window and no audio device; a virtual clock of 1/60 s per frame\n"
           "  --fixed-step    windowed frames of 1/60 s of real time whatever the clock (plays as headless)\n"
           "  --window WxH    screen size in pixels (headless default 1080x1920, window 540x960)\n"
           "  --duration S    stop after S seconds of real time\n"
           "  --seed N        seed of the random source (default: 1 headless, else a fresh one)\n"
           "  --data-dir DIR  where the preferences store lives\n"
           "  --config FILE   settings read over assets/config.json\n"
           "  --script FILE   scripted input, one command a line: TIME COMMAND ARGS\n"
           "  --trace FILE    JSON Lines of the game state at each snapshot and at exit\n"
           "  --assets DIR    the baked assets folder (default: found beside the executable)\n"
           "  --safe-area T,R,B,L  pixels of the screen's edges that a notch or home indicator covers\n"
           "  --record FILE   write the session's replay to FILE when the run ends\n"
           "  --replay FILE   play a recorded session back (headless, or windowed at real speed) and check\n"
           "                  that it ends in the recorded state (exit 1 naming the frame where it parts)\n"
           "  --art full|half the atlas pages drawn: full size, or half size for small views (default: by the view's size)\n";
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
    auto need = [&](int& i, const std::string& opt, std::string* value) {
        if (i + 1 >= argc) {
            *error = opt + " needs a value";
            return false;
        }
        *value = argv[++i];
        return true;
    };
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--fixed-step") {
            o->fixedStep = true;
        } else if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--window") {
            if (!need(i, a, &v)) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
                w > 16384 || h > 16384) {
                *error = "--window takes WIDTHxHEIGHT in pixels, such as 540x960 (got '" + v + "')";
                return false;
            }
            o->width = w;
            o->height = h;
        } else if (a == "--duration") {
            if (!need(i, a, &v)) return false;
            double d = 0;
            if (!ParseNumber(v, &d) || d < 0) {
                *error = "--duration takes a number of seconds, 0 or more (got '" + v + "')";
                return false;
            }
            o->duration = d;
        } else if (a == "--seed") {
            if (!need(i, a, &v)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || s > 0xffffffffull || v[0] == '-') {
                *error = "--seed takes a whole number from 0 to 4294967295 (got '" + v + "')";
                return false;
            }
            o->seed = static_cast<uint32_t>(s);
            seedGiven = true;
        } else if (a == "--data-dir") {
            if (!need(i, a, &o->dataDir)) return false;
            if (IsThere(o->dataDir) && !IsFolder(o->dataDir)) {
                *error = "--data-dir " + o->dataDir + " is a file; give a folder (it is made if it does not exist)";
                return false;
            }
        } else if (a == "--config") {
            if (!need(i, a, &o->configFile)) return false;
        } else if (a == "--script") {
            if (!need(i, a, &o->scriptFile)) return false;
            if (IsFolder(o->scriptFile)) {
                *error = "--script " + o->scriptFile + " is a folder; give a script file";
                return false;
            }
        } else if (a == "--trace") {
            if (!need(i, a, &o->traceFile)) return false;
        } else if (a == "--safe-area") {
            if (!need(i, a, &v)) return false;
            int t = 0, r = 0, b = 0, l = 0;
            char extra = 0;
            if (std::sscanf(v.c_str(), "%d,%d,%d,%d%c", &t, &r, &b, &l, &extra) != 4 || t < 0 || r < 0 || b < 0 || l < 0 ||
                t > 16384 || r > 16384 || b > 16384 || l > 16384) {
                *error = "--safe-area takes TOP,RIGHT,BOTTOM,LEFT in pixels, 0 or more, such as 59,0,34,0 (got '" + v + "')";
                return false;
            }
            o->safeArea = {t, r, b, l};
        } else if (a == "--assets") {
            if (!need(i, a, &o->assetDir)) return false;
        } else if (a == "--record") {
            if (!need(i, a, &o->recordFile)) return false;
            if (IsFolder(o->recordFile)) {
                *error = "--record " + o->recordFile + " is a folder; give a file name for the replay";
                return false;
            }
        } else if (a == "--replay") {
            if (!need(i, a, &o->replayFile)) return false;
        } else if (a == "--art") {
            if (!need(i, a, &v)) return false;
            o->art = platform::ParseArtSet(v);
            if (!o->art) {
                *error = "--art takes full or half (got '" + v + "')";
                return false;
            }
        } else {
            *error = "unknown option '" + a + "'";
            return false;
        }
    }
    // A replay brings its own seed, settings, input and length.
    if (!o->replayFile.empty()) {
        const char* clash = seedGiven ? "--seed" : !o->configFile.empty() ? "--config" : !o->scriptFile.empty() ? "--script"
                            : o->duration ? "--duration" : !o->recordFile.empty() ? "--record" : !o->dataDir.empty() ? "--data-dir"
                            : nullptr;
        if (clash) {
            *error = std::string(clash) + " cannot be used with --replay: the replay file holds the session's own";
            return false;
        }
    }
    return true;
}

}  // namespace rb::app
