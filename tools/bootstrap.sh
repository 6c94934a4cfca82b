#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Road Brawl, builds it, and then plays or tests it.
#   tools/bootstrap.sh play   install what is missing, build, start the game
#   tools/bootstrap.sh test   install what is missing, build under the sanitizers, run every test
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-play}"
shift || true

packages=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev
  libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libstb-dev libpng-dev libjpeg-dev
  librsvg2-bin fonts-dejavu-core optipng zopfli vorbis-tools fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  appstream desktop-file-utils
  clang-14 libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs="$(nproc)"
case "$mode" in
  play)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRB_TESTS=OFF -DRB_BENCH=OFF
    cmake --build build -j"$jobs" --target roadbrawl
    exec ./build/src/roadbrawl "$@"
    ;;
  test)
    python3 tools/check_layers.py   # includes keep to the layers (docs/ARCHITECTURE.md)
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRB_SANITIZE=ON -DRB_WERROR=ON -DRB_BENCH=OFF
    cmake --build build-test -j"$jobs"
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
  *)
    echo "usage: tools/bootstrap.sh play|test" >&2
    exit 2
    ;;
esac
