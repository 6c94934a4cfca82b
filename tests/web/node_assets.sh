#!/usr/bin/env bash
# The node build of the driver finds its assets beside its script (build-web/assets) without
# --assets, whatever folder it is started from.
#   node_assets.sh NODE_DRIVER_JS
# Exits 77 (skipped) when the node build is missing: build it with tools/bootstrap.sh web-build.
set -euo pipefail
nodejs="$1"
if [ ! -f "$nodejs" ]; then
  echo "skipped: no node build at $nodejs (tools/bootstrap.sh web-build makes it)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
node --no-experimental-fetch "$nodejs" --headless --duration 0.2 --data-dir "$work/data" --trace "$work/trace.jsonl" \
  2>"$work/log" || { echo "the node build did not start:"; cat "$work/log"; exit 1; }
grep -q '"label":"exit".*"scene":0' "$work/trace.jsonl" || { echo "no home scene in the trace:"; cat "$work/trace.jsonl"; exit 1; }
echo "the node build found its assets beside $nodejs"
