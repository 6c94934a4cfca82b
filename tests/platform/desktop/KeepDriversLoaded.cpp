// Keeps Mesa's EGL and DRI driver libraries mapped until the process ends. Mesa unloads its
// driver when the last context goes, before the leak checker runs at exit; what the driver keeps
// for the process would then show as leaks from an unknown module, which no suppression can name.
// Mapped, its frames carry the library names that lsan.supp suppresses.
#include <dlfcn.h>

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        const char* libs[] = {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                              "/usr/lib/dri/swrast_dri.so"};
        for (const char* lib : libs) dlopen(lib, RTLD_LAZY | RTLD_NODELETE);   // a missing one is fine
    }
} keepDriversLoaded;

}  // namespace
