#!/bin/sh
# Installs the build into a temporary prefix, checks the desktop files, then moves the prefix and
# plays the installed game headless from there: it must find its assets beside itself.
set -eu
build=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$top/first" >/dev/null
mv "$top/first" "$top/moved"
p=$top/moved
for f in bin/roadbrawl lib/roadbrawl/libroadbrawl_net.so lib/roadbrawl/libroadbrawl_desktop.so share/roadbrawl/config.json share/roadbrawl/scenes/home.json share/roadbrawl/icon.png \
         share/applications/com.motorlane.roadbrawl.desktop share/metainfo/com.motorlane.roadbrawl.metainfo.xml \
         share/icons/hicolor/64x64/apps/com.motorlane.roadbrawl.png share/icons/hicolor/128x128/apps/com.motorlane.roadbrawl.png \
         share/icons/hicolor/256x256/apps/com.motorlane.roadbrawl.png share/icons/hicolor/scalable/apps/com.motorlane.roadbrawl.svg \
         share/man/man6/roadbrawl.6; do
  [ -f "$p/$f" ] || fail "$f was not installed"
done
desktop-file-validate "$p/share/applications/com.motorlane.roadbrawl.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/com.motorlane.roadbrawl.metainfo.xml" >/dev/null ||
  fail "the metainfo file does not validate"
if grep -qF "$build/assets" "$p/bin/roadbrawl"; then fail "the installed game names the build's assets folder"; fi
[ -z "$(ls "$p/bin" | grep -v '^roadbrawl$')" ] || fail "bin/ holds more than the game: $(ls "$p/bin")"

cd "$top"
printf '0.5 tap startBt\n2 snapshot started\n2.1 quit\n' > script.txt
"$p/bin/roadbrawl" --headless --data-dir "$top/data" --script script.txt --trace trace.jsonl 2>err.txt ||
  fail "the installed game failed: $(cat err.txt)"
grep -q '"label":"started"' trace.jsonl || fail "no snapshot in the trace"
# A window needs the desktop module, found in lib/roadbrawl/ (SDL's offscreen driver, no leak check
# in a process that runs Mesa).
if ! SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 \
    "$p/bin/roadbrawl" --duration 0.3 --data-dir "$top/data" 2>err.txt; then
  grep -q "OpenGL ES 2.0" err.txt || fail "the installed game did not open its window: $(cat err.txt)"
fi

# --assets still overrides, and a game without its assets says where it looked.
if "$p/bin/roadbrawl" --headless --duration 0.1 --data-dir "$top/data" --assets "$top/none" 2>err.txt; then
  fail "--assets with a missing folder was not refused"
fi
grep -qF "$top/none/config.json" err.txt || fail "--assets was not used: $(cat err.txt)"
rm -rf "$p/share/roadbrawl"
if "$p/bin/roadbrawl" --headless --duration 0.1 --data-dir "$top/data" 2>err.txt; then fail "ran without assets"; fi
grep -qF "cannot find the game's assets (looked in $p/share/roadbrawl" err.txt || fail "unclear message: $(cat err.txt)"
echo "install test: ok"
