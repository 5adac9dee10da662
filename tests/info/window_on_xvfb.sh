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

# Xvfb picks a free display itself and names it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=$(cat "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

# The display libraries keep allocations until the process ends; that is not our leak.
DISPLAY=":$display" HBX_KEYS="wait:4500 F1 wait:300 Esc wait:800 Esc" HBX_FRAMES="$work/frames" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 60 "$program" &
program_pid=$!

# Where ImageMagick is at hand, look at the screen itself: the page (a quarter of its dots
# lit) shows between about 3.2 s and 5 s; the start-up text before it is nearly all black.
if command -v import >/dev/null 2>&1; then
    sleep 3
    seen=no
    for _ in 1 2 3 4 5 6 7; do
        DISPLAY=":$display" import -window root "$work/screen.png" 2>/dev/null &&
            mean=$(convert "$work/screen.png" -format '%[fx:mean]' info: 2>/dev/null) &&
            awk "BEGIN { exit !($mean > 0.05) }" && { seen=yes; break; }
        sleep 0.3
    done
    [ "$seen" = yes ] || { echo "the window never showed the page"; exit 1; }
    echo "the window showed the page"
fi

wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || { echo "hbxinfo ended with $status, not 0"; exit 1; }

# Width of a PNG frame, from its header.
width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
[ "$(width "$work/frames/frame-0001.png")" = 720 ] || { echo "no page before F1"; exit 1; }
[ "$(width "$work/frames/frame-0002.png")" = 320 ] || { echo "F1 did not start the dots"; exit 1; }
echo "window opened, F1 reached the dots, Esc ended with 0"
