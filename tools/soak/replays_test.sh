#!/bin/sh
# A short soak keeps its runs' replays, and the driver plays each back to the run's own end state
# (adverts, fetches from the loopback server, house-ads and random input, all from the files).
#   replays_test.sh RB_SOAK ROADBRAWL ASSET_DIR
set -eu
soak="$1" game="$2" assets="$3"
out=$(RB_SOAK_KEEP=1 "$soak" 5 240)
echo "$out" | tail -n 3
dir=$(echo "$out" | sed -n 's/^soak: runs kept in //p')
[ -n "$dir" ] && [ -d "$dir" ] || { echo "the soak kept no runs"; exit 1; }
trap 'rm -rf "$dir"' EXIT
status=0 count=0
for replay in "$dir"/run-*.replay; do
    count=$((count + 1))
    if ! "$game" --headless --assets "$assets" --replay "$replay" 2>"$dir/replay.log"; then
        echo "FAILED: $(basename "$replay")"; tail -n 3 "$dir/replay.log"; status=1
    fi
done
[ "$count" -gt 0 ] || { echo "the soak wrote no replays"; exit 1; }
[ "$status" -eq 0 ] && echo "all $count soak runs replay to their end state"
exit "$status"
