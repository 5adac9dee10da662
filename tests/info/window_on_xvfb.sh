#!/bin/sh
# hbxinfo in its window on a virtual X display: it opens the window, the page comes up, a
# scripted F1 reaches the rotating dots, and Esc on the page ends it with exit code 0.
# Skipped (exit 77) where Xvfb is not installed.
set -u
program=$1
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }

work=$(mktemp -d /tmp/hbx-info-xvfb-XXXXXX) || exit 1
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number: Xvfb refuses one that is taken.
for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$display" ] && break
    xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

# The display libraries keep allocations until the process ends; that is not our leak.
DISPLAY=":$display" HBX_KEYS="wait:4500 F1 wait:300 Esc wait:800 Esc" HBX_FRAMES="$work/frames" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 60 "$program" &
program_pid=$!

# Where ImageMagick is at hand, look at the screen itself while the page is up.
if command -v import >/dev/null 2>&1; then
    sleep 4
    DISPLAY=":$display" import -window root "$work/screen.png" 2>/dev/null &&
        mean=$(convert "$work/screen.png" -format '%[fx:mean]' info: 2>/dev/null) &&
        echo "screen brightness while the page is up: $mean" &&
        awk "BEGIN { exit !($mean > 0.02) }" || { echo "the window does not show the page"; exit 1; }
fi

wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || { echo "hbxinfo ended with $status, not 0"; exit 1; }

# Width of a PNG frame, from its header.
width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
[ "$(width "$work/frames/frame-0001.png")" = 720 ] || { echo "no page before F1"; exit 1; }
[ "$(width "$work/frames/frame-0002.png")" = 320 ] || { echo "F1 did not start the dots"; exit 1; }
echo "window opened, F1 reached the dots, Esc ended with 0"
