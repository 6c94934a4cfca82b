#!/usr/bin/env python3
"""Checks the #include lines of src/ against the layers of docs/ARCHITECTURE.md.

  tools/check_layers.py            exit 0 when every include keeps to the layers, 1 otherwise
  tools/check_layers.py --graph    also print the folder graph
  tools/check_layers.py --root DIR check DIR/src against DIR/tools/layer_allow.txt (for its tests)

Each problem is printed as FILE:LINE: message. What is checked:
  - the engine core (src/platform outside backend/ and net/) includes no backend, net, game or app file;
  - the backends and net include no game or app file; the game includes no backend, net or app file;
  - race/ and promotion/ include nothing from home/; in app/ only GameModules.cpp includes the game;
  - in app/ only app/platform/ includes a backend (the headless one, every build's, excepted) or
    tests a platform's macro (__EMSCRIPTEN__, RB_HAVE_...) in an #if: the driver loop is the same
    for every platform, and each platform's set-up is a file of app/platform/;
  - SDL, GLES/EGL, OpenAL and curl headers only inside platform/backend/ and platform/net/, X11's
    only inside platform/backend/, and the PNG and JPEG libraries' headers only inside platform/net/;
  - the engine's folders stand on floors, and a folder includes nothing from a floor above its own:
    base/ at the bottom; then the subsystems (audio/, input/, physics/, render/, scene/, services/,
    net/); then core/ (World and its family, which ties the subsystems together); then what sits
    above core/ (behaviours/); then the backends (backend/). A folder of src/platform on no floor
    is reported, so a new one is placed on purpose;
  - no cycle between folders, except among player/, race/ and traffic/ (the race's own call graph).
  - no CMakeLists.txt reaches into another folder with a ../ path or skips a folder with if(EXISTS).
Known crossings that are being removed are listed in tools/layer_allow.txt.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if "--root" in sys.argv[1:-1]:
    ROOT = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])
SRC = os.path.join(ROOT, "src")
ALLOW_FILE = os.path.join(ROOT, "tools", "layer_allow.txt")

GAME = {"state", "race", "player", "traffic", "home", "promotion", "ui"}
# Folders of the game that call each other by design: cycles among them are not reported.
RACE_CALL_GRAPH = {"race", "player", "traffic"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
PLATFORM_IF = re.compile(r'^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(__EMSCRIPTEN__|RB_HAVE_\w+)')

# System headers and the only folders (under src/) that may include them.
OUTSIDE_HEADERS = [
    (re.compile(r"^SDL2?/|^SDL[_.]"), ("platform/backend/", "platform/net/"), "SDL"),
    (re.compile(r"^(GLES2?|GLES3|EGL|GL)/"), ("platform/backend/", "platform/net/"), "GLES/EGL"),
    (re.compile(r"^AL/"), ("platform/backend/", "platform/net/"), "OpenAL"),
    (re.compile(r"^curl/"), ("platform/backend/", "platform/net/"), "curl"),
    (re.compile(r"^X11/"), ("platform/backend/",), "X11"),
    (re.compile(r"^(png|pngconf|jpeglib|jerror|jconfig)\.h$"), ("platform/net/",), "the PNG/JPEG libraries"),
]


def folder_of(rel):
    """The folder of a path under src/, e.g. 'platform/core' or 'race'."""
    return os.path.dirname(rel)


# The engine's floors, bottom first: folders of src/platform (and their subfolders) on each.
ENGINE_FLOORS = [
    ("base", ("platform/base",)),
    ("the subsystems", ("platform/audio", "platform/input", "platform/physics", "platform/render",
                        "platform/scene", "platform/services", "platform/net")),
    ("core", ("platform/core",)),
    ("above core", ("platform/behaviours",)),
    ("the backends", ("platform/backend",)),
]


def floor_of(folder):
    """The index of the engine floor the folder stands on; None outside the engine, -1 on none."""
    if folder.split("/")[0] != "platform":
        return None
    for i, (_, folders) in enumerate(ENGINE_FLOORS):
        if any(folder == f or folder.startswith(f + "/") for f in folders):
            return i
    return -1


def in_app_platform(folder):
    return folder == "app/platform" or folder.startswith("app/platform/")


def layer_of(folder):
    top = folder.split("/")[0]
    if top == "app":
        return "app"
    if top in GAME:
        return "game"
    if folder == "platform/net" or folder.startswith("platform/net/"):
        return "net"
    if folder.startswith("platform/backend/"):
        return "backend"
    if top == "platform":
        return "core"  # platform/backend/Backend.h, the interface every backend implements, is core
    return "other"


# layer -> layers it may not include, with the reason printed.
FORBIDDEN = {
    "core": {"backend": "the engine core includes no backend", "net": "the engine core includes nothing from net/",
             "game": "the engine knows nothing of the game", "app": "the engine knows nothing of the driver"},
    "backend": {"game": "a backend knows nothing of the game", "app": "a backend knows nothing of the driver"},
    "net": {"backend": "net/ includes no backend", "game": "net/ knows nothing of the game",
            "app": "net/ knows nothing of the driver"},
    "game": {"backend": "game code reaches the platform only through the engine core",
             "net": "game code reaches net/ only through the services (platform/services)",
             "app": "game folders never include app/"},
}


def read_allow():
    allowed = set()
    if not os.path.exists(ALLOW_FILE):
        return allowed
    with open(ALLOW_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                parts = line.split()
                if len(parts) != 2:
                    sys.exit(f"{ALLOW_FILE}: each line is 'FILE INCLUDED', got: {line}")
                allowed.add((parts[0], parts[1]))
    return allowed


def sources():
    for dirpath, dirnames, filenames in os.walk(SRC):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith((".h", ".hpp", ".cpp", ".cc", ".c", ".inl")):
                path = os.path.join(dirpath, name)
                yield os.path.relpath(path, SRC).replace(os.sep, "/")


def resolve(rel, target):
    """The included file's path under src/, or None when it is not one of ours."""
    if os.path.isfile(os.path.join(SRC, target)):
        return os.path.normpath(target).replace(os.sep, "/")
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
    if os.path.isfile(os.path.join(SRC, beside)):
        return beside.replace(os.sep, "/")
    return None


CMAKE_UP = re.compile(r"\.\./")
CMAKE_SKIP = re.compile(r"if\s*\(.*EXISTS[^)]*CMakeLists\.txt", re.IGNORECASE)


def cmake_problems():
    """../ paths and folders skipped by if(EXISTS ...) in the project's CMakeLists.txt files."""
    problems = []
    for top in ("CMakeLists.txt", "src", "tests", "bench", "tools", "cmake"):
        start = os.path.join(ROOT, top)
        paths = [start] if os.path.isfile(start) else []
        for dirpath, dirnames, filenames in os.walk(start):
            dirnames.sort()
            paths += [os.path.join(dirpath, n) for n in sorted(filenames) if n == "CMakeLists.txt"]
        for path in paths:
            rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for lineno, text in enumerate(f, 1):
                    code = text.split("#", 1)[0]
                    if CMAKE_UP.search(code):
                        problems.append(f"{rel}:{lineno}: a ../ path reaches into another folder; give that "
                                        "folder its own CMakeLists.txt or link its target")
                    if CMAKE_SKIP.search(code):
                        problems.append(f"{rel}:{lineno}: if(EXISTS ...) skips a folder silently; add it, or "
                                        "make it an explicit option")
    return problems


def find_cycles(edges):
    """Strongly connected folder groups of more than one folder (Tarjan)."""
    graph = {}
    for (a, b) in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main():
    allowed = read_allow()
    used_allow = set()
    problems = []
    edges = {}  # (from folder, to folder) -> first (file, line) that makes it

    unplaced = set()
    for rel in sources():
        folder = folder_of(rel)
        layer = layer_of(folder)
        floor = floor_of(folder)
        if floor == -1 and folder not in unplaced:
            unplaced.add(folder)
            problems.append(f"src/{rel}: src/{folder}/ stands on no engine floor; put it on one in "
                            "tools/check_layers.py (ENGINE_FLOORS) and docs/ARCHITECTURE.md")
        with open(os.path.join(SRC, rel), encoding="utf-8", errors="replace") as f:
            for lineno, text in enumerate(f, 1):
                if layer == "app" and not in_app_platform(folder) and PLATFORM_IF.match(text):
                    problems.append(f"src/{rel}:{lineno}: a platform #if in the driver; put the platform's "
                                    "choice in its file of src/app/platform/ (app/Platform.h)")
                m = INCLUDE.match(text)
                if not m:
                    continue
                quote, target = m.group(1), m.group(2)
                where = f"src/{rel}:{lineno}"
                for pattern, places, what in OUTSIDE_HEADERS:
                    if pattern.search(target) and not any(rel.startswith(p) for p in places):
                        problems.append(f"{where}: <{target}>: {what} headers belong in " + " or ".join(
                            "src/" + p for p in places))
                if quote != '"':
                    continue
                inc = resolve(rel, target)
                if inc is None:
                    continue
                to_folder = folder_of(inc)
                if to_folder == folder:
                    continue
                to_layer = layer_of(to_folder)
                reason = FORBIDDEN.get(layer, {}).get(to_layer)
                if reason is None and layer == "game" and folder.split("/")[0] in ("race", "promotion") \
                        and to_folder.split("/")[0] == "home":
                    reason = f"{folder}/ includes nothing from home/ (shared pieces live in ui/)"
                if reason is None and layer == "app" and to_layer == "game" and rel != "app/GameModules.cpp":
                    reason = "in app/ only GameModules.cpp includes the game (the driver knows no game)"
                if reason is None and layer == "app" and to_layer == "backend" and not in_app_platform(folder) \
                        and to_folder != "platform/backend/headless":
                    reason = "in app/ only app/platform/ includes a backend (each platform's set-up is its own file)"
                to_floor = floor_of(to_folder)
                if reason is None and floor is not None and floor >= 0 and to_floor is not None and to_floor > floor:
                    reason = (f"{folder}/ stands on the engine floor of {ENGINE_FLOORS[floor][0]}, below "
                              f"{to_folder}/ ({ENGINE_FLOORS[to_floor][0]}): it includes nothing from above")
                if reason:
                    key = (f"src/{rel}", f"src/{inc}")
                    if key in allowed:
                        used_allow.add(key)
                        continue  # a known crossing on its way out: not an edge of the cycle check either
                    problems.append(f"{where}: includes src/{inc}: {reason}")
                edges.setdefault((folder, to_folder), (where, inc))

    cycle_edges = {}
    for (a, b), w in sorted(edges.items()):
        if a != b and not (a in RACE_CALL_GRAPH and b in RACE_CALL_GRAPH):
            cycle_edges.setdefault((a, b), w)
    for group in find_cycles(cycle_edges):
        members = set(group)
        lines = [f"  {w[0]}: {a} -> {b} (includes src/{w[1]})"
                 for (a, b), w in sorted(cycle_edges.items()) if a in members and b in members]
        problems.append("folder cycle between " + ", ".join(group) + ":\n" + "\n".join(lines))

    problems += cmake_problems()

    for key in sorted(allowed - used_allow):
        problems.append(f"tools/layer_allow.txt: '{key[0]} {key[1]}' is allowed but no longer happens; remove the line")

    if "--graph" in sys.argv[1:]:
        for (a, b) in sorted(edges):
            print(f"{a} -> {b}")
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s); the layers are described in docs/ARCHITECTURE.md",
              file=sys.stderr)
        return 1
    print("check_layers: every include of src/ keeps to the layers, every CMakeLists.txt to its folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
