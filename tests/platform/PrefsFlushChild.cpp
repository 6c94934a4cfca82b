// Test helper, run until it is killed; writes one byte to standard output once its first round
// is done.
//   prefs_flush_child FILE [WRITER]  flushes a store in a loop, alternating between two states;
//                                    WRITER, if given, is saved under "writer" too
//   prefs_flush_child --repair FILE  plants a damaged store at FILE and opens it, again and again,
//                                    with a new content each round (each start keeps a copy)
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/PrefsStore.h"

namespace {

// The damaged store of round i: the round, a long line it does not understand (so a copy takes
// a while to write), the round again, and no closing line.
std::string DamagedStore(long i) {
    const std::string round = std::to_string(i);
    return "roadbrawl-prefs 1\ni round " + round + "\nx " + std::string(400000, 'a') + "\ni check " + round + "\n";
}

[[noreturn]] void Repair(const std::string& file) {
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    for (long i = 0;; ++i) {
        for (auto& e : std::filesystem::directory_iterator(dir))   // the copies of earlier rounds
            if (e.path().filename().string().find(".damaged-") != std::string::npos) std::filesystem::remove(e.path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << DamagedStore(i);
        platform::FilePrefsStore store(file);
        if (i == 0) (void)!::write(1, "r", 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--repair") == 0) Repair(argv[2]);
    if (argc != 2 && argc != 3) return 2;
    platform::FilePrefsStore store(argv[1]);
    if (argc == 3) store.SetString("writer", argv[2]);
    for (long i = 0;; ++i) {
        bool odd = i % 2 != 0;
        store.SetInt("adjflakjdfadfjs.coin", odd ? 2 : 1);
        // A long text makes each write take a while, so kills land mid-write too.
        store.SetString("adjflakjdfadfjs.FB", std::string(odd ? 20000 : 30000, odd ? 'b' : 'a'));
        store.Flush();
        if (i == 0) (void)!::write(1, "r", 1);   // tells the test that the first store is on disk
    }
}
