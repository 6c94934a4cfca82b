#!/usr/bin/env bash
# Plays the headless game with random input under the sanitizers and checks its invariants:
#   tools/soak.sh SEED SECONDS       e.g. tools/soak.sh 7 600 (SECONDS of game time)
# Taps, held halves of the screen, back keys, tilts, advert outcomes, app-data fetches from a
# loopback server and house-ads, all drawn from SEED: the same seed plays the same run. After
# every frame fuel and coins must not be negative, the score must not be above the best at a game
# over and every node must sit at a finite place; at the end the saved progress must read back as
# the final values. A failure names the seed and keeps the run's files.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -ne 2 ]; then
  echo "usage: tools/soak.sh SEED SECONDS" >&2
  exit 2
fi
seed="$1"
seconds="$2"

# The sanitizer build of the test command.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRB_SANITIZE=ON -DRB_WERROR=ON -DRB_BENCH=OFF > /dev/null
cmake --build build-test -j"$(nproc)" --target rb_soak > build-test/soak-build.log 2>&1 \
  || { grep -E 'error|Error' build-test/soak-build.log | head -30 >&2; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if ! build-test/tools/soak/rb_soak "$seed" "$seconds"; then
  echo "tools/soak.sh: seed $seed FAILED (see above); replay with: tools/soak.sh $seed $seconds" >&2
  exit 1
fi
