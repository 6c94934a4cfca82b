#!/bin/sh
# Records one of the stored windowed sessions again: the game in a real window under Xvfb, played
# by xdotool with the mouse and keys as a player would (README.md, "Windowed sessions").
#
#   tests/replays/record_windowed.sh build-test/src/roadbrawl race    # writes tests/replays/race.replay
#   tests/replays/record_windowed.sh build-test/src/roadbrawl home
#
# Needs xvfb-run and xdotool. Positions are window pixels of the 540x960 window.
set -eu
if [ -z "${RB_IN_XVFB:-}" ]; then
    RB_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
game=$(realpath "$1")
name=$2
here=$(cd "$(dirname "$0")" && pwd)
out="$here/$name.replay"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

case "$name" in
race)
    # Saved progress: coins for the save-mes, and rated already, so that save-me is not the rate-us.
    printf 'roadbrawl-prefs 1\ni adjflakjdfadfjs.coin 100000000\ni adjflakjdfadfjs.rated 1\nend 2\n' > "$data/prefs.txt"
    seconds=300 ;;
home) seconds=60 ;;
*) echo "record_windowed.sh: unknown session '$name' (race or home)" >&2; exit 2 ;;
esac

# Inside the X server: starts the game, finds its window, plays, and lets --duration end it.
"$game" --window 540x960 --duration "$seconds" --data-dir "$data" --record "$out" &
pid=$!
win=$(xdotool search --sync --onlyvisible --name "Road Brawl" | head -n 1)
xdotool windowfocus "$win" || true
sleep 2
# Real X input (XTEST), as a mouse and a keyboard give it; the game may have ended meanwhile.
at() { xdotool mousemove --window "$win" "$1" "$2" || true; }
click() { at "$1" "$2"; xdotool mousedown 1 || true; sleep 0.15; xdotool mouseup 1 || true; }
hold() { at "$1" "$2"; xdotool mousedown 1 || true; sleep "$3"; xdotool mouseup 1 || true; }
key() { xdotool key "$1" || true; }
if [ "$name" = race ]; then
    click 313 588; sleep 3          # Start; the interstitial that follows loads in a second
    key Escape; sleep 4             # the back key closes it; the count-down runs
    round=0
    while kill -0 "$pid" 2>/dev/null; do
        round=$((round + 1))
        hold 100 760 0.35; sleep 0.4   # steer left and right, about the middle of the road
        hold 440 760 0.35; sleep 0.4
        if [ $((round % 8)) -eq 1 ]; then
            hold 60 760 1.5            # a long hold reaches the road's edge: a crash
        fi
        if [ $((round % 6)) -eq 3 ]; then
            key Escape; sleep 1.5      # the pause layer ...
            click 270 446; sleep 0.5   # ... and continue
        fi
        click 270 446; sleep 1       # save-me, when the fuel has run out; a short steer otherwise
    done
else
    key Escape; sleep 1; click 385 413; sleep 0.5; click 358 573; sleep 1   # exit dialog: tilt does not answer; no
    click 313 680; sleep 1.5; click 270 434; sleep 1; key Escape; sleep 1    # rate-us: three stars, back closes
    click 385 413; sleep 1; click 155 413; sleep 1; click 97 82; sleep 1     # tilt, touch, sound off
    click 102 288; sleep 1; click 438 288; sleep 1                           # the control-mode arrows
    click 443 82; sleep 1; click 270 480; sleep 7; key Escape; sleep 1       # the coin offer: a video watched
    click 313 588; sleep 2.5; key Escape; sleep 5                            # a race: the advert closed
    hold 80 760 2.5; sleep 1; key Escape; sleep 1.5; click 217 534; sleep 3  # a crash, the pause layer, home
    key Escape; sleep 1; click 358 573; sleep 1                              # exit dialog again: no
fi
wait "$pid"
echo "recorded $out"
