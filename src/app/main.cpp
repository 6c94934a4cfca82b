// roadbrawl: the game. With no argument it opens the game window; see --help for the driver.
#include <cstdio>

#include "app/Driver.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    rb::app::Options options;
    std::string error;
    if (!rb::app::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "roadbrawl: %s\n%s", error.c_str(), rb::app::Usage());
        return 2;
    }
    return rb::app::Run(options);
}
