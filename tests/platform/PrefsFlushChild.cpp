// Test helper: flushes a preferences store in a loop, alternating between two states, until it
// is killed. Writes one byte to standard output after the first flush. Usage: prefs_flush_child FILE
#include <unistd.h>

#include <string>

#include "platform/services/PrefsStore.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    platform::FilePrefsStore store(argv[1]);
    for (long i = 0;; ++i) {
        bool odd = i % 2 != 0;
        store.SetInt("adjflakjdfadfjs.coin", odd ? 2 : 1);
        // A long text makes each write take a while, so kills land mid-write too.
        store.SetString("adjflakjdfadfjs.FB", std::string(odd ? 20000 : 30000, odd ? 'b' : 'a'));
        store.Flush();
        if (i == 0) (void)!::write(1, "r", 1);   // tells the test that the first store is on disk
    }
}
