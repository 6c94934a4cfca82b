#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Road Brawl, builds it, and then plays or tests it.
#   tools/bootstrap.sh play   install what is missing, build, start the game
#   tools/bootstrap.sh test   install what is missing, build under the sanitizers, run every test
#   tools/bootstrap.sh web    install what is missing, build the web page into build-web/, serve it
#                             on http://127.0.0.1:8080/ (web-build: the same without serving)
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-play}"
shift || true

packages=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libx11-dev libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev xvfb xdotool
  libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libstb-dev libpng-dev libjpeg-dev
  librsvg2-bin fonts-dejavu-core optipng zopfli pngquant vorbis-tools fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  emscripten nodejs chromium python3
  appstream desktop-file-utils
  nginx libnginx-mod-http-brotli-static brotli
  clang-14 libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs; Debian's own nodejs needs the npm package.
command -v npm >/dev/null || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs="$(nproc)"

# The emscripten build: the page (index.html, roadbrawl.js, .wasm, .data) and the node build of
# the driver in build-web/node/, plus the browser test's node packages (pinned in web/package-lock.json)
# installed into build-web/ so that nothing is kept outside the build folder.
web_build() {
  export NODE_PATH=/usr/share/nodejs
  local cache
  cache="$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)"
  if [ ! -w "$cache" ]; then
    export EM_CACHE="$PWD/build-web/emcache"
    [ -d "$EM_CACHE" ] || { mkdir -p build-web && cp -r "$cache" "$EM_CACHE"; }
  fi
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DRB_WERROR=ON >/dev/null
  cmake --build build-web -j"$jobs"
  cp web/package.json web/package-lock.json build-web/
  if ! cmp -s web/package-lock.json build-web/node_modules/.package-lock-stamp 2>/dev/null; then
    (cd build-web && npm ci --no-audit --no-fund --cache "$PWD/.npm-cache" >/dev/null &&
      cp package-lock.json node_modules/.package-lock-stamp)
  fi
}

case "$mode" in
  play)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRB_TESTS=OFF -DRB_BENCH=OFF
    cmake --build build -j"$jobs" --target roadbrawl
    exec ./build/src/roadbrawl "$@"
    ;;
  test)
    python3 tools/check_layers.py   # includes keep to the layers (docs/ARCHITECTURE.md)
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRB_SANITIZE=ON -DRB_WERROR=ON -DRB_BENCH=OFF \
      -DRB_WEB_BUILD_DIR="$PWD/build-web"
    cmake --build build-test -j"$jobs"
    # gcc warns of more when it optimises (-Wrestrict): the game itself builds clean in Release too.
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRB_WERROR=ON -DRB_TESTS=OFF -DRB_BENCH=OFF >/dev/null
    cmake --build build-release -j"$jobs" --target roadbrawl
    web_build
    (
      cd build-test
      export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      ctest --output-on-failure -j"$jobs" --timeout 300 "$@"
    )
    # The whole suite also fuzzes each parser for a few seconds (a fixed seed, so a run repeats;
    # unoptimised, to build quickly) and plays two minutes of random input. Long runs are for
    # people: tools/fuzz.sh 600, tools/soak.sh SEED 3600.
    if [ "$#" -eq 0 ]; then
      RB_FUZZ_SEED=1 RB_FUZZ_OPT=-O0 tools/fuzz.sh 3
      tools/soak.sh 1 120
    fi
    ;;
  web-build)
    web_build
    ;;
  web)
    web_build
    echo "Road Brawl for the browser: open http://127.0.0.1:8080/ (Ctrl+C stops the server)"
    # nginx with the deployment's site settings (dist/web/): precompressed files, types, cache headers.
    exec tools/serve_web.sh build-web 8080 build-web/nginx
    ;;
  *)
    echo "usage: tools/bootstrap.sh play|test|web|web-build" >&2
    exit 2
    ;;
esac
