#!/usr/bin/env bash
# CPU share of one core used by the idle main window, in a real window under
# a private Xvfb: 20 files are listed (typed into the "File To Load" field,
# each added with "Add"), the pointer is left still outside the window, and
# after a second to settle the process's utime + stime (all threads, from
# /proc/PID/stat) is read over 10 seconds. Beside it, over the same seconds,
# the two floors of a 60 Hz program (hexquill_idle_floor): a loop that only
# sleeps to each deadline, and one that also clears and compares a 640 x 480
# frame each tick. The figure is meant for a quiet machine: the load average
# is printed with it.
#
#   bench/idle_cpu.sh [BINARY [FLOOR_BINARY]]
#
# BINARY defaults to the Release build, FLOOR_BINARY to the floor program
# beside it (both built here if needed). Environment: IDLE_SECONDS (10) the
# measured time; IDLE_SHOT=FILE saves a screenshot of the window as measured
# (ImageMagick's import).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_IDLE=${IDLE_SECONDS:-10}

BIN=${1:-}
FLOOR=${2:-}
if [ -z "$BIN" ] || [ -z "$FLOOR" ]; then
  source "$ROOT/tools/setup.sh"
  hexquill_install_packages
  hexquill_configure "$ROOT/build/release" Release
  cmake --build "$ROOT/build/release" --target hexquill hexquill_idle_floor >/dev/null
  BIN=${BIN:-$ROOT/build/release/hexquill}
  FLOOR=${FLOOR:-$ROOT/build/release/bench/window/hexquill_idle_floor}
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/hq-idle.XXXXXX)
XVFB_PID=
APP_PID=
SLEEP_PID=
DRAW_PID=
# Each one ended and waited for; a status of a killed process must not end
# the clean-up early (set -e), or Xvfb would be left running.
cleanup() {
  local p
  for p in "$APP_PID" "$SLEEP_PID" "$DRAW_PID" "$XVFB_PID"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "idle_cpu: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -1 "$WORK/display")

TMPDIR=$WORK "$BIN" >"$WORK/hexquill.log" 2>&1 &
APP_PID=$!
WIN=$(timeout 30 xdotool search --sync --onlyvisible --pid "$APP_PID" --name '^Hexquill$' | head -1)
[ -n "$WIN" ] || { echo "idle_cpu: no window" >&2; exit 1; }
sleep 0.5

# Clicks held for a few frames, so that any build takes them.
click() {
  xdotool mousemove --window "$WIN" "$1" "$2" mousedown 1
  sleep 0.06
  xdotool mouseup 1
  sleep 0.1
}
# The field reads one typed character per frame: wait until it took them all.
settle_typing() { sleep "$(awk -v n="$1" 'BEGIN { print n / 60 + 0.3 }')"; }

# Short paths through a link, all of one length, so each next one replaces
# only the file name.
ln -s "$ROOT/tests/data/pngsuite" "$WORK/p"
mapfile -t FILES < <(cd "$ROOT/tests/data/pngsuite" && ls | grep -E '^[a-z0-9]{8}\.png$' | head -20)
[ "${#FILES[@]}" -eq 20 ] || { echo "idle_cpu: fewer than 20 test images" >&2; exit 1; }

FIELD_X=520 FIELD_Y=33 ADD_X=618 ADD_Y=33
first=1
for f in "${FILES[@]}"; do
  click "$FIELD_X" "$FIELD_Y"  # focus, caret at the end
  if [ "$first" = 1 ]; then
    xdotool type --delay 5 "$WORK/p/$f"
    settle_typing $(( ${#WORK} + 3 + ${#f} ))
    first=0
  else
    xdotool key --delay 5 --repeat "${#f}" BackSpace
    xdotool type --delay 5 "$f"
    settle_typing $(( 2 * ${#f} ))
  fi
  click "$ADD_X" "$ADD_Y"
done

# The pointer rests outside the window; the floors settle beside it.
xdotool mousemove 1020 760
"$FLOOR" sleep &
SLEEP_PID=$!
"$FLOOR" clear-compare &
DRAW_PID=$!
sleep 1
[ -n "${IDLE_SHOT:-}" ] && import -window "$WIN" "$IDLE_SHOT"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
load0=$(cut -d' ' -f1 /proc/loadavg)
a0=$(ticks "$APP_PID") s0=$(ticks "$SLEEP_PID") d0=$(ticks "$DRAW_PID")
sleep "$SECONDS_IDLE"
a1=$(ticks "$APP_PID") s1=$(ticks "$SLEEP_PID") d1=$(ticks "$DRAW_PID")
load1=$(cut -d' ' -f1 /proc/loadavg)
hz=$(getconf CLK_TCK)
kill -0 "$APP_PID" 2>/dev/null || { echo "idle_cpu: hexquill ended early" >&2; exit 1; }
share() {
  awk -v d=$(($2 - $1)) -v hz="$hz" -v s="$SECONDS_IDLE" -v what="$3" \
    'BEGIN { printf "%s: %.1f %% of one core (%.2f s CPU in %d s)\n", what, 100 * d / hz / s, d / hz, s }'
}
share "$a0" "$a1" "idle main window, 20 files listed"
share "$s0" "$s1" "  floor: a bare 60 Hz sleep loop"
share "$d0" "$d1" "  floor: 60 Hz, clearing and comparing a 640 x 480 frame"
echo "  (meant for a quiet machine: load average $load0 before, $load1 after, $(nproc) cores)"
