#!/usr/bin/env python3
"""The layer check on small made-up trees: each case adds a few files to a tree that keeps to the
layers and names the problem the check must report (or none)."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# A tree that keeps to the layers: the engine's floors (base, a subsystem, core, a behaviour above
# core, a backend, net), two game folders and the driver.
GOOD = {
    "src/platform/base/Math.h": "",
    "src/platform/render/Texture.h": '#include "platform/base/Math.h"\n',
    "src/platform/core/World.h": '#include "platform/render/Texture.h"\n#include "platform/base/Math.h"\n',
    "src/platform/behaviours/Fit.h": '#include "platform/core/World.h"\n',
    "src/platform/backend/sdl/Window.cpp": '#include <SDL.h>\n#include "platform/core/World.h"\n',
    "src/platform/net/Http.cpp": '#include <curl/curl.h>\n#include <png.h>\n#include "platform/render/Texture.h"\n',
    "src/race/Race.cpp": '#include "player/Car.h"\n#include "ui/Dialog.h"\n',
    "src/player/Car.h": '#include "race/Race.h"\n',
    "src/race/Race.h": "",
    "src/ui/Dialog.h": '#include "platform/core/World.h"\n',
    "src/home/Home.cpp": '#include "ui/Dialog.h"\n#include "promotion/Ads.h"\n',
    "src/promotion/Ads.h": "",
    "src/app/GameModules.cpp": '#include "race/Race.h"\n',
    "src/app/Driver.cpp": '#include "platform/net/Http.h"\n#include "platform/backend/headless/Headless.h"\n',
    "src/app/platform/DesktopPlatform.cpp": '#include "platform/backend/sdl/Window.h"\n#ifdef RB_HAVE_X\n#endif\n',
    "src/platform/backend/headless/Headless.h": "",
    "src/platform/net/Http.h": "",
    "src/platform/backend/sdl/Window.h": "",
}

CASES = [
    ("a tree that keeps to the layers", {}, "", None),
    ("core includes a backend", {"src/platform/base/Time.cpp": '#include "platform/backend/sdl/Window.h"\n'}, "",
     "src/platform/base/Time.cpp:1: includes src/platform/backend/sdl/Window.h"),
    ("core includes the game", {"src/platform/base/Time.cpp": '\n#include "race/Race.h"\n'}, "",
     "src/platform/base/Time.cpp:2: includes src/race/Race.h: the engine knows nothing of the game"),
    ("game includes net", {"src/promotion/Ads.cpp": '#include "platform/net/Http.h"\n'}, "",
     "src/promotion/Ads.cpp:1: includes src/platform/net/Http.h"),
    ("game includes app", {"src/state/Params.cpp": '#include "app/GameModules.h"\n', "src/app/GameModules.h": ""}, "",
     "src/state/Params.cpp:1: includes src/app/GameModules.h: game folders never include app/"),
    ("race includes home", {"src/race/Pause.cpp": '#include "home/Home.h"\n', "src/home/Home.h": ""}, "",
     "src/race/Pause.cpp:1: includes src/home/Home.h: race/ includes nothing from home/"),
    ("the driver includes the game outside GameModules.cpp", {"src/app/Script.cpp": '#include "race/Race.h"\n'}, "",
     "src/app/Script.cpp:1: includes src/race/Race.h: in app/ only GameModules.cpp"),
    ("the driver includes a backend outside app/platform/",
     {"src/app/FrameLoop.cpp": '#include "platform/backend/sdl/Window.h"\n'}, "",
     "src/app/FrameLoop.cpp:1: includes src/platform/backend/sdl/Window.h: in app/ only app/platform/"),
    ("a platform #if in the driver", {"src/app/FrameLoop.cpp": '#include <cstdio>\n#ifdef __EMSCRIPTEN__\n#endif\n'},
     "", "src/app/FrameLoop.cpp:2: a platform #if in the driver"),
    ("a platform #elif in the driver", {"src/app/FrameLoop.cpp": '#if 0\n#elif defined(RB_HAVE_WEB)\n#endif\n'},
     "", "src/app/FrameLoop.cpp:2: a platform #if in the driver"),
    ("SDL outside the backends", {"src/player/Keys.cpp": '#include <SDL2/SDL.h>\n'}, "",
     "src/player/Keys.cpp:1: <SDL2/SDL.h>: SDL headers belong in"),
    ("GLES outside the backends", {"src/platform/render/Draw.cpp": '#include <GLES2/gl2.h>\n'}, "",
     "src/platform/render/Draw.cpp:1: <GLES2/gl2.h>: GLES/EGL headers"),
    ("OpenAL outside the backends", {"src/platform/audio/Mix.cpp": '#include <AL/al.h>\n'}, "",
     "src/platform/audio/Mix.cpp:1: <AL/al.h>: OpenAL headers"),
    ("Xlib in net", {"src/platform/net/Proxy.cpp": '#include <X11/Xlib.h>\n'}, "",
     "src/platform/net/Proxy.cpp:1: <X11/Xlib.h>: X11 headers belong in src/platform/backend/"),
    ("libpng in a backend", {"src/platform/backend/sdl/Shot.cpp": '#include <png.h>\n'}, "",
     "src/platform/backend/sdl/Shot.cpp:1: <png.h>: the PNG/JPEG libraries headers belong in src/platform/net/"),
    ("a subsystem includes core", {"src/platform/physics/Step.cpp": '#include "platform/core/World.h"\n'}, "",
     "src/platform/physics/Step.cpp:1: includes src/platform/core/World.h: platform/physics/ stands on the engine "
     "floor of the subsystems, below platform/core/"),
    ("net includes core", {"src/platform/net/Img.cpp": '#include "platform/core/World.h"\n'}, "",
     "src/platform/net/Img.cpp:1: includes src/platform/core/World.h: platform/net/ stands on the engine floor of "
     "the subsystems"),
    ("base includes a subsystem", {"src/platform/base/Log.cpp": '\n#include "platform/render/Texture.h"\n'}, "",
     "src/platform/base/Log.cpp:2: includes src/platform/render/Texture.h: platform/base/ stands on the engine "
     "floor of base, below platform/render/"),
    ("core includes what sits above it", {"src/platform/core/Step.cpp": '#include "platform/behaviours/Fit.h"\n'},
     "", "src/platform/core/Step.cpp:1: includes src/platform/behaviours/Fit.h: platform/core/ stands on the engine "
     "floor of core, below platform/behaviours/ (above core)"),
    ("a behaviour includes a backend", {"src/platform/behaviours/Pad.cpp": '#include "platform/backend/sdl/Window.h"\n'},
     "", "src/platform/behaviours/Pad.cpp:1: includes src/platform/backend/sdl/Window.h"),
    ("an engine folder on no floor", {"src/platform/pool/Pool.h": '#include "platform/base/Math.h"\n'}, "",
     "src/platform/pool/Pool.h: src/platform/pool/ stands on no engine floor"),
    ("a cycle between subsystems", {"src/platform/render/Sprite.h": '#include "platform/audio/Clip.h"\n',
                                    "src/platform/audio/Clip.h": '#include "platform/render/Texture.h"\n'}, "",
     "folder cycle between platform/audio, platform/render"),
    ("a cycle between game folders", {"src/promotion/Ads.cpp": '#include "home/Home.h"\n', "src/home/Home.h": ""}, "",
     "folder cycle between home, promotion"),
    ("a known crossing in the allow-list", {"src/race/Pause.cpp": '#include "home/Home.h"\n', "src/home/Home.h": ""},
     "# on its way out\nsrc/race/Pause.cpp src/home/Home.h\n", None),
    ("an allowed crossing that no longer happens", {}, "src/race/Pause.cpp src/home/Home.h\n",
     "'src/race/Pause.cpp src/home/Home.h' is allowed but no longer happens"),
    ("a CMake list that reaches up", {"src/race/CMakeLists.txt": "add_library(r A.cpp)  # ok\n  ../home/B.cpp\n"}, "",
     "src/race/CMakeLists.txt:2: a ../ path reaches into another folder"),
    ("a CMake list that skips a folder", {"tests/CMakeLists.txt": "if(EXISTS ${D}/ui/CMakeLists.txt)\n"}, "",
     "tests/CMakeLists.txt:1: if(EXISTS ...) skips a folder silently"),
]


def run_case(extra, allow):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**GOOD, **extra}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "tools"))
        with open(os.path.join(root, "tools", "layer_allow.txt"), "w", encoding="utf-8") as f:
            f.write(allow)
        return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)


def main():
    failures = 0
    for name, extra, allow, must_say in CASES:
        r = run_case(extra, allow)
        ok = (r.returncode == 0) if must_say is None else (r.returncode == 1 and must_say in r.stdout)
        if not ok:
            failures += 1
            print(f"FAIL {name}: exit {r.returncode}, wanted " + ("a pass" if must_say is None else repr(must_say)))
            print(r.stdout + r.stderr)
    if not failures:
        print("check_layers: every case as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
