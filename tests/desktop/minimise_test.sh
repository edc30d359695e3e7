#!/usr/bin/env bash
# A running level minimised under a real window manager pauses itself: its own
# X server (never the display other tests draw on), openbox, xdotool.
# usage: minimise_test.sh GAME
set -euo pipefail
game=$1
for p in Xvfb openbox xdotool; do
  command -v $p >/dev/null || { echo "FAIL: $p missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
t=$(mktemp -d)
xv= ob= g=
cleanup() { for p in $g $ob $xv; do kill "$p" 2>/dev/null || true; done; rm -rf "$t"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$t/game.log" ] && cat "$t/game.log" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x720x24 3>"$t/display" >/dev/null 2>&1 & xv=$!
for _ in $(seq 50); do [ -s "$t/display" ] && break; sleep 0.1; done
[ -s "$t/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$t/display")
openbox >/dev/null 2>&1 & ob=$!
sleep 1

steer=$("$game" --headless --list-controls --level 1 --data-dir "$t/d0" | awk '/ControlSelection/ {print $1; exit}')
[ -n "$steer" ] || fail "no steering choice button"
printf '0.5 click %s\n' "$steer" >"$t/in.txt"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$t/state" "$game" --data-dir "$t/d" --level 1 \
  --input-script "$t/in.txt" --max-seconds 9 --report "$t/r.json" >"$t/game.log" 2>&1 & g=$!
sleep 3
w=$(xdotool search --sync --pid $g 2>/dev/null | head -1)
[ -n "$w" ] || fail "no window of the game found"
xdotool windowminimize "$w"
sleep 3
xdotool windowmap "$w" windowactivate "$w" 2>/dev/null || true
wait $g || { g=; fail "the windowed run did not exit 0"; }
g=
python3 - "$t/r.json" <<'PY' || fail "report"
import json, sys
r = json.load(open(sys.argv[1]))
assert 'window left: level paused' in r['log'], r['log']
# About 3 s ran before the window went away; the level stayed paused after that.
assert r['sim_seconds'] < 5.0, r['sim_seconds']
assert r['wall_seconds'] >= 8.5, r['wall_seconds']
print("minimised level paused after %.1f s of game time in %.1f s" % (r['sim_seconds'], r['wall_seconds']))
PY
