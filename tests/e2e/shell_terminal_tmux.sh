#!/bin/sh
# The shell in a real terminal as a new user meets it (tmux, 80 x 25, keys by send-keys, the
# screen by capture-pane): the keys of a keyboard without a keypad, the archive window closed
# without Shift+Ins, the mouse (reporting switched on by the shell, checked in the pane's flags
# before each click, and off again at its end), Alt+Q, and a terminal type that cannot place
# the cursor. Skipped (exit 77) without tmux.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
[ -x "$bin/hbxrun" ] && [ -x "$bin/hbxtestarchive" ] || { echo "no programs in $1"; exit 1; }

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START/SUB"
printf 'drin\r\n' > "$tmp/c/START/SUB/DRIN.TXT"
i=10
while [ $i -lt 40 ]; do printf 'Datei %s\r\n' $i > "$tmp/c/START/F$i.TXT"; i=$((i + 1)); done
"$bin/hbxtestarchive" "$tmp/c/START/ALT.HBX" n "$tmp/c/START/F10.TXT" >/dev/null || exit 1
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
fail() { echo "FAIL: $*"; tm capture-pane -p; exit 1; }

start() {  # terminal type
  tm_start -x 80 -y 25 \
    "env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
     HBX_DRIVES='$tmp/drives' TERM=$1 '$bin/hbxrun' '$tmp/c/START'; echo RUN-EXIT=\$?; sleep 30" ||
    exit 1
}
key() { tm send-keys "$@"; sleep 0.4; }
flags() { tm display-message -p '#{mouse_button_flag}#{mouse_sgr_flag}'; }
# A click (or a double click) of the left button at 0-based column $1, row $2, as the SGR
# report a terminal sends once the program has asked for it.
click() {
  [ "$(flags)" = 11 ] || fail "mouse reporting is off (flags $(flags))"
  press=$(printf '\033[<0;%d;%dM' $(($1 + 1)) $(($2 + 1)) | od -An -tx1)
  release=$(printf '\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) | od -An -tx1)
  # shellcheck disable=SC2086
  tm send-keys -H $press $release
  sleep 0.4
}
double_click() {
  [ "$(flags)" = 11 ] || fail "mouse reporting is off (flags $(flags))"
  press=$(printf '\033[<0;%d;%dM' $(($1 + 1)) $(($2 + 1)) | od -An -tx1)
  release=$(printf '\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) | od -An -tx1)
  # shellcheck disable=SC2086
  tm send-keys -H $press $release $press $release
  sleep 0.4
}

start xterm
expect_screen "F10      TXT"
# Without a keypad: Ctrl+PgDn into SUB, Ctrl+PgUp back, again in, Backspace back.
key C-NPage; expect_screen "Pfad C:\\START\\SUB "
key C-PPage; expect_screen "Pfad C:\\START "
key C-NPage; expect_screen "DRIN     TXT"
key BSpace; expect_screen "Pfad C:\\START "
# The archive window, closed by grey - of a keypad, by Backspace and by Ctrl+PgUp.
for close in KP- BSpace C-PPage; do
  key Down IC; expect_screen "Archivinhalt"
  expect_screen "Shift+Ins HB-Archiv schließen"
  key "$close"; sleep 0.3
  tm capture-pane -p | grep -qF "Archivinhalt" && fail "$close did not close the archive window"
  key Home
done

# The mouse: a click on "Datei" opens the menu, a double click on a file line marks it, a
# click on the scroll bar below its thumb scrolls a page.
click 3 0; expect_screen "Hinzufügen im Archiv"
key Escape; sleep 0.3; key Escape; sleep 0.3
double_click 10 6; expect_screen "selektierte Dateien: 1            selektierte Bytes: 10 "
first_line() { tm capture-pane -p | sed -n 5p; }
first_line | grep -qF "SUB" || fail "the list starts elsewhere"
click 79 18; sleep 0.3
first_line | grep -qF "SUB" && fail "a click on the scroll bar did not scroll"

key M-q; expect_screen "RUN-EXIT=0"
[ "$(flags)" = 00 ] || fail "mouse reporting left on after the end (flags $(flags))"

# A terminal type that cannot place the cursor: a message, not a blank screen.
start dumb
expect_screen 'Das Terminal "dumb" kann den Cursor nicht setzen.'
expect_screen "RUN-EXIT=1"
echo "all passed"
