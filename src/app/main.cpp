// roadbrawl: the game. With no argument it opens the game window; see --help for the driver.
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/Driver.h"
#include "app/Options.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded art is megabytes a page and lives only until it is uploaded: a fixed threshold keeps
    // such blocks mapped apart and returned when freed, where glibc would otherwise raise it after
    // the first free and keep their memory in the heap for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    rb::app::Options options;
    std::string error;
    if (!rb::app::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n%s", error.c_str(), rb::app::Usage());
        return 2;
    }
    return rb::app::Run(options);
}
