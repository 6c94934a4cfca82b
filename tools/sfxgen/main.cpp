// sfxgen OUT_DIR [CLIP...]: renders the game's sound clips into OUT_DIR/NAME.wav.
// The build passes the clip names it expects; a mismatch with the clip table stops the build,
// so a clip added on one side only is noticed at once.
#include "Clips.h"
#include "Wav.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen OUT_DIR [CLIP...]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    if (argc > 2) {
        std::set<std::string> expected(argv + 2, argv + argc);
        std::set<std::string> known;
        for (const sfx::ClipSpec& c : sfx::clipTable()) known.emplace(c.name);
        if (expected != known) {
            std::fprintf(stderr,
                         "sfxgen: the clip list given by the build differs from the generator's clip table "
                         "(tools/sfxgen/Clips.cpp); update RB_SOUND_CLIPS in cmake/Assets.cmake\n");
            return 1;
        }
    }
    for (const sfx::ClipSpec& c : sfx::clipTable()) {
        sfx::Buffer b = sfx::renderClip(c);
        std::string path = outDir + "/" + std::string(c.name) + ".wav";
        std::string error;
        if (!sfx::writeWav(path, b, error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
        double rms = sfx::rmsOf(b);
        std::printf("sfxgen: %-14s %5.2f s %s peak %5.1f dBFS rms %5.1f dBFS\n", std::string(c.name).c_str(),
                    b.size() / double(sfx::kSampleRate), c.loop ? "loop" : "once",
                    20.0 * std::log10(sfx::peakOf(b)), 20.0 * std::log10(rms));
    }
    return 0;
}
