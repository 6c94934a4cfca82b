#!/usr/bin/env bash
# Fuzzes the parsers of outside input with libFuzzer, SECONDS each (default 60):
#   tools/fuzz.sh 60                 every harness for a minute
#   tools/fuzz.sh 600 scene image    only these, ten minutes each
# Builds the harnesses from the game's own libraries with clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/. New inputs that reach new code collect in
# build-fuzz/corpus/NAME (the committed seeds in tools/fuzz/corpus/NAME are only read); a crash
# is saved under build-fuzz/crashes/ and reproduced with: build-fuzz/tools/fuzz/fuzz_NAME FILE
# RB_FUZZ_SEED=N fixes libFuzzer's random seed (CI uses 1, so a run repeats exactly);
# RB_FUZZ_OPT sets the optimisation (default -O1; CI builds with -O0, which builds faster).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
mapfile -t all < <(ls tools/fuzz/corpus)
names=("$@")
[ "${#names[@]}" -gt 0 ] || names=("${all[@]}")
case "$seconds" in ''|*[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS] [NAME...]   names: ${all[*]}" >&2; exit 2 ;; esac
for n in "${names[@]}"; do
  [ -d "tools/fuzz/corpus/$n" ] || { echo "tools/fuzz.sh: no harness named '$n' (names: ${all[*]})" >&2; exit 2; }
done

cxx="$(command -v clang++-14 || true)"
cc="$(command -v clang-14 || true)"
if [ -z "$cxx" ] || [ -z "$cc" ] || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
  echo "tools/fuzz.sh: clang 14 with libFuzzer is needed: apt-get install clang-14 libfuzzer-14-dev (tools/bootstrap.sh installs them)" >&2
  exit 1
fi

build=build-fuzz
mkdir -p "$build"
opt="${RB_FUZZ_OPT:--O1} -gline-tables-only"   # line tables: stack traces with lines, cheaply
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="$opt" -DCMAKE_CXX_FLAGS_DEBUG="$opt" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DRB_FUZZ=ON -DRB_TESTS=OFF -DRB_BENCH=OFF -DRB_DESKTOP=OFF > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" > "$build/build.log" 2>&1 \
  || { grep -E 'error|Error' "$build/build.log" | head -30 >&2; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
seed_opt=()
[ -z "${RB_FUZZ_SEED:-}" ] || seed_opt=(-seed="$RB_FUZZ_SEED")
mkdir -p "$build/crashes" "$build/logs"
failed=()
for n in "${names[@]}"; do
  corpus="$build/corpus/$n"
  mkdir -p "$corpus"
  dict=()
  [ -f "tools/fuzz/$n.dict" ] && dict=(-dict="tools/fuzz/$n.dict")
  log="$build/logs/$n.log"
  if "$build/tools/fuzz/fuzz_$n" "${seed_opt[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=65536 -artifact_prefix="$build/crashes/$n-" "$corpus" "tools/fuzz/corpus/$n" > "$log" 2>&1; then
    echo "fuzz $n: ok, $(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#') runs in ${seconds}s, $(ls "$corpus" | wc -l) inputs in $corpus"
  else
    echo "fuzz $n: FAILED; last lines of $log:" >&2
    grep -E 'ERROR|SUMMARY|fuzz_[a-z]+:|Test unit written' "$log" | head -10 >&2 || tail -20 "$log" >&2
    failed+=("$n")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "tools/fuzz.sh: ${#failed[@]} harness(es) failed: ${failed[*]} (crashing inputs in $build/crashes/)" >&2
  exit 1
fi
