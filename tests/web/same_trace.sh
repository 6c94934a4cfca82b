#!/usr/bin/env bash
# Plays one scripted session with the native driver and with the node build of the driver, and
# requires the same trace and the same saved progress, byte for byte.
#   same_trace.sh NATIVE_DRIVER NODE_DRIVER_JS ASSET_DIR SCRIPT
# Exits 77 (skipped) when the node build is missing: build it with tools/bootstrap.sh web-build.
set -euo pipefail
native="$1" nodejs="$2" assets="$3" script="$4"
if [ ! -f "$nodejs" ]; then
  echo "skipped: no node build at $nodejs (tools/bootstrap.sh web-build makes it)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/node"
args=(--headless --seed 7 --script "$script" --assets "$assets")
"$native" "${args[@]}" --data-dir "$work/native" --trace "$work/native/trace.jsonl" 2>"$work/native.log" ||
  { echo "native run failed:"; cat "$work/native.log"; exit 1; }
node --no-experimental-fetch "$nodejs" "${args[@]}" --data-dir "$work/node" --trace "$work/node/trace.jsonl" \
  2>"$work/node.log" || { echo "node run failed:"; cat "$work/node.log"; exit 1; }
status=0
for f in trace.jsonl prefs.txt; do
  if ! cmp "$work/native/$f" "$work/node/$f"; then
    status=1
    # The first differing line, shortened, to show where the builds part.
    diff <(tr ',' '\n' <"$work/native/$f") <(tr ',' '\n' <"$work/node/$f") | head -20 || true
  fi
done
lines=$(wc -l <"$work/native/trace.jsonl")
[ "$lines" -ge 10 ] || { echo "the session wrote only $lines trace lines"; status=1; }
grep -q '"saveMeCount":1' "$work/native/trace.jsonl" || { echo "the session never used a save-me"; status=1; }
[ "$status" -eq 0 ] && echo "same trace ($lines lines) and saved progress from both builds"
exit "$status"
