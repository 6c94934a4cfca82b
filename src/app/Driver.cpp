/*
 * Answers --help before any set-up; otherwise opens a FrameLoop, runs frames until one returns
 * false and returns Close's status.
 */
#include "app/Driver.h"

#include <cstdio>
#include <memory>

#include "app/FrameLoop.h"

namespace rb::app {

int Run(const Options& opt) {
    if (opt.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    int status = 0;
    std::unique_ptr<FrameLoop> loop = FrameLoop::Open(opt, &status);
    if (!loop) return status;
    while (loop->Frame()) {
    }
    return loop->Close();
}

}  // namespace rb::app
