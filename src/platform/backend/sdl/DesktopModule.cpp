/*
 * Exports the static table through which dlsym callers create the backend or take an offscreen
 * shot.
 */
#include "platform/backend/sdl/DesktopModule.h"

extern "C" __attribute__((visibility("default"))) const platform::DesktopModule* rb_desktop_module() {
    static const platform::DesktopModule table{&platform::CreateDesktopBackend, &platform::ShootOffscreen};
    return &table;
}
