#!/usr/bin/env bash
# Replays across builds: the node build plays back every stored recording (made by the native
# game in a window) and a session the native driver records now; the native driver plays back
# one the node build records. Each must end in its recorded state.
#   replay_across.sh NATIVE_DRIVER NODE_DRIVER_JS ASSET_DIR SCRIPT REPLAY...
# Exits 77 (skipped) when the node build is missing: build it with tools/bootstrap.sh web-build.
set -euo pipefail
native="$1" nodejs="$2" assets="$3" script="$4"
shift 4
if [ ! -f "$nodejs" ]; then
  echo "skipped: no node build at $nodejs (tools/bootstrap.sh web-build makes it)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
node_driver() { node --no-experimental-fetch "$nodejs" --assets "$assets" "$@"; }
status=0
check() {  # what, then the command
  local what="$1"
  shift
  if "$@" 2>"$work/log"; then
    echo "ok: $what: $(grep -o 'the state equals.*' "$work/log" || true)"
  else
    echo "FAILED: $what"
    tail -n 5 "$work/log"
    status=1
  fi
}
for replay in "$@"; do
  check "node replays $(basename "$replay")" node_driver --headless --replay "$replay"
done
mkdir "$work/native" "$work/node"
"$native" --headless --seed 7 --script "$script" --assets "$assets" --data-dir "$work/native" \
  --record "$work/native.replay" 2>"$work/native.log" || { echo "native run failed:"; cat "$work/native.log"; exit 1; }
check "node replays the native recording" node_driver --headless --replay "$work/native.replay"
node_driver --headless --seed 7 --script "$script" --data-dir "$work/node" --record "$work/node.replay" \
  2>"$work/node.log" || { echo "node run failed:"; cat "$work/node.log"; exit 1; }
check "native replays the node recording" "$native" --headless --assets "$assets" --replay "$work/node.replay"
exit "$status"
