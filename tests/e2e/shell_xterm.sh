#!/bin/sh
# The shell in a real xterm with its default settings, on a virtual X display, driven by
# xdotool as a user's keyboard and mouse (XTEST): a click on "Datei" opens the menu, a double
# click on a file line marks it, a click on the scroll bar scrolls, and Alt+Q (which xterm
# sends with the eighth bit set unless the program asks for ESC first) ends the shell. The
# screen is read through xterm's own print-immediate, bound to Ctrl+Shift+F12 on top of the
# default key bindings. Skipped (exit 77) without Xvfb, xterm or xdotool.
set -u
bin=$(cd "$1" 2>/dev/null && pwd)
for tool in Xvfb xterm xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
[ -x "$bin/hbxrun" ] || { echo "no programs in $1"; exit 1; }

tmp=$(mktemp -d) || exit 1
xvfb_pid=
xterm_pid=
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*"; [ -f "$tmp/shown" ] && cat "$tmp/shown"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$tmp/display")"
export DISPLAY

mkdir -p "$tmp/c/START/SUB"
i=10
while [ $i -lt 40 ]; do printf 'Datei %s\r\n' $i > "$tmp/c/START/F$i.TXT"; i=$((i + 1)); done
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
cat > "$tmp/run.sh" <<RUN
#!/bin/sh
env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
    HBX_DRIVES='$tmp/drives' HBX_SPEAKER=off '$bin/hbxrun' '$tmp/c/START'
echo \$? > '$tmp/exit'
RUN
chmod +x "$tmp/run.sh"
LANG=C.UTF-8 xterm -geometry 80x25+0+0 \
  -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>F12: print-immediate()' \
  -xrm "XTerm*printFileImmediate: $tmp/screen" -e "$tmp/run.sh" >"$tmp/xterm.log" 2>&1 &
xterm_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --pid $xterm_pid 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$tmp/xterm.log"; fail "no xterm window"; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# Cells from the window's size: 80 x 25 of them inside xterm's border of 2 pixels.
eval "$(xdotool getwindowgeometry --shell "$window")"
cell_w=$(((WIDTH - 4) / 80))
cell_h=$(((HEIGHT - 4) / 25))

# The screen as xterm shows it, into $tmp/shown.
show() {
  rm -f "$tmp"/screen*
  xdotool key ctrl+shift+F12
  for _ in $(seq 50); do
    set -- "$tmp"/screen*
    [ -s "$1" ] && { sleep 0.1; cp "$1" "$tmp/shown"; return 0; }
    sleep 0.1
  done
  return 1
}
expect_screen() {
  for _ in $(seq 20); do
    show && grep -qF -- "$1" "$tmp/shown" && return 0
    sleep 0.3
  done
  fail "the screen lacks: $1"
}
# A click (count 1 or 2) of the left button on the cell at 0-based column $1, row $2.
click() {
  xdotool mousemove --window "$window" $((2 + $1 * cell_w + cell_w / 2)) \
    $((2 + $2 * cell_h + cell_h / 2)) click --repeat "${3:-1}" --delay 60 1
  sleep 0.5
}

expect_screen "F10      TXT"
click 3 0
expect_screen "Hinzufügen im Archiv"
xdotool key Escape
sleep 0.5
# Row 4 is SUB, row 5 F10, row 6 F11 (10 bytes).
click 10 6 2
expect_screen "selektierte Dateien: 1            selektierte Bytes: 10 "
sed -n 5p "$tmp/shown" | grep -qF "SUB" || fail "the list starts elsewhere"
click 79 18
show || fail "no screen"
sed -n 5p "$tmp/shown" | grep -qF "SUB" && fail "a click on the scroll bar did not scroll"
xdotool key alt+q
for _ in $(seq 100); do
  [ -s "$tmp/exit" ] && break
  sleep 0.1
done
[ "$(cat "$tmp/exit" 2>/dev/null)" = 0 ] || fail "Alt+Q did not end the shell with exit code 0"
echo "all passed"
