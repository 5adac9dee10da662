#!/bin/sh
# Runs a console demo program in a detached tmux session and checks what the terminal shows:
# the box in code page 437 glyphs and colours, a key read through the terminal, the message
# on a terminal smaller than 80 x 25, the redraw after a resize, mouse clicks, Ctrl-F4 taken
# by the disk prompt, the terminal restored after Ctrl-C, and the terminal types that have
# no terminfo entry (the screen all the same) or cannot place the cursor (a message).
set -u
demo=$1
term=${2:-screen-256color}  # the terminal type the program is told
asan=${ASAN_OPTIONS:-}
command -v tmux >/dev/null 2>&1 || { echo "tmux missing: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
trap tm_end EXIT
fail() { echo "FAIL: $*"; echo "--- pane:"; tm capture-pane -p -t demo 2>/dev/null; exit 1; }

# Waits up to 10 s until the pane shows the text (fixed string).
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    tm capture-pane -p -t demo 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

start() {  # columns rows
  tm_start -s demo -x "$1" -y "$2" \
    "trap : INT; env TERM=$term LANG=C.UTF-8 HBX_SPEAKER=off ASAN_OPTIONS='$asan' $demo; \
     echo EXIT=\$?; sleep 60" ||
    fail "tmux cannot start"
}

# 80 x 25: the box, then Alt-X read as its BIOS key word.
start 80 25
wait_for "Bitte eine Taste drücken" || fail "no screen"
screen=$(tm capture-pane -p -t demo)
echo "$screen" | grep -qF "                   ╔═════════ Konsole ☺ äöüß ═══════════════╗" || fail "top of the box"
echo "$screen" | grep -qF "║   █▓▒░ Hyperbale ↑↓→←                  ║" || fail "glyphs"
echo "$screen" | grep -qF "╚════════════════════════════════════════╝" || fail "bottom of the box"
echo "$screen" | grep -qF "║   ←[2J←[31m♫☼¢ ⌂" || fail "control bytes not shown as glyphs"
# White on blue; blinking light red on blue shown as light red on bright blue.
colours=$(tm capture-pane -p -e -t demo)
echo "$colours" | grep -q "$(printf '\033')\[97m$(printf '\033')\[44m╔" || fail "white on blue"
echo "$colours" | grep -q "$(printf '\033')\[91m$(printf '\033')\[104mBitte" || fail "blink as bright background"
# A click, then a double click at column 10, row 5, as SGR mouse reports.
press="1b 5b 3c 30 3b 31 31 3b 36 4d"
release="1b 5b 3c 30 3b 31 31 3b 36 6d"
tm send-keys -t demo -H $press $release
wait_for "Maus 10,5" || fail "click not read"
sleep 0.5
tm send-keys -t demo -H $press $release $press
wait_for "Maus 10,5 doppelt" || fail "double click not read"
wait_for "EXIT=0" || fail "no end after a double click"
start 80 25
wait_for "Bitte eine Taste drücken" || fail "no screen"
tm send-keys -t demo C-F4
wait_for "Laufwerk A: Diskette 1   Diskette Nr. (ENTER = 2, ESC = keine):" ||
  fail "Ctrl-F4 did not open the disk prompt"
tm send-keys -t demo 3 Enter
wait_for "Diskette 3 in Laufwerk A:" || fail "no disk change after a number"
wait_for "Diskwechsel 1" || fail "the disk change did not reach the hook"
tm send-keys -t demo Space  # closes the message and goes no further
i=0
while tm capture-pane -p -t demo | grep -qF "Diskette 3 in Laufwerk"; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "the message stayed"; sleep 0.1
done
tm capture-pane -p -t demo | grep -qF "Taste 3920" && fail "the closing key reached the program"
tm send-keys -t demo M-x
wait_for "EXIT=0" || fail "no end after a key"
tm capture-pane -p -t demo | grep -qF "Taste 2D00" || fail "Alt-X not read as 2D00"

# Alt with a key as the terminal sends it by default when it answers that Alt sets the eighth
# bit (Alt+Q as "ñ"), read as that Alt key.
start 80 25
wait_for "Bitte eine Taste drücken" || fail "no screen"
tm send-keys -t demo -H 1b 5b 3f 31 30 33 36 3b 32 24 79 c3 b1
wait_for "EXIT=0" || fail "no end after Alt+Q in its eighth-bit form"
tm capture-pane -p -t demo | grep -qF "Taste 1000" || fail "Alt+Q (eighth bit) not read as 1000"

# 60 x 20: the message instead of the screen; after growing to 80 x 25, the screen.
start 60 20
wait_for "Das Terminal ist zu klein: 60 x 20." || fail "no message on a small terminal"
tm capture-pane -p -t demo | grep -qF "Konsole" && fail "screen drawn on a small terminal"
tm resize-window -t demo -x 80 -y 25
wait_for "Bitte eine Taste drücken" || fail "no redraw after the resize"
tm send-keys -t demo F5
wait_for "Taste 3F00" || fail "F5 not read as 3F00"

# Ctrl-C ends the program and leaves the terminal as it was.
start 80 25
wait_for "Bitte eine Taste drücken" || fail "no screen"
tm send-keys -t demo C-c
wait_for "EXIT=130" || fail "Ctrl-C did not end the program"
[ "$(tm display-message -p -t demo '#{alternate_on}')" = 0 ] || fail "alternate screen left on"
[ "$(tm display-message -p -t demo '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
# The terminal's mode of Alt keys: saved and set to "ESC first" at the start (and asked for),
# restored at the end, as the bytes the program wrote show.
if command -v script >/dev/null 2>&1; then
  log=$tmux_dir/typescript
  { sleep 1; printf 'x'; } |
    env TERM="$term" LANG=C.UTF-8 HBX_SPEAKER=off timeout 20 script -q -c "$demo" "$log" \
      >/dev/null 2>&1
  grep -qF "$(printf '\033[?1036s\033[?1036h\033[?1036$p')" "$log" || fail "Alt keys' mode not set"
  grep -qF "$(printf '\033[?1036r')" "$log" || fail "Alt keys' mode not restored"
fi
# A type without a terminfo entry gets the ANSI terminal; one that cannot place the cursor a
# message and exit code 1, never a blank screen.
# (ncurses keeps the block it allocated for the type it did not find: no leak check there.)
given=$term
term=no-such-terminal
asan="${asan:+$asan:}detect_leaks=0"
start 80 25
wait_for "Bitte eine Taste drücken" || fail "no screen for a type without a terminfo entry"
tm send-keys -t demo M-x
wait_for "EXIT=0" || fail "no end after a key (type without a terminfo entry)"
asan=${ASAN_OPTIONS:-}
term=dumb
start 80 25
wait_for 'Das Terminal "dumb" kann den Cursor nicht setzen.' || fail "no message for TERM=dumb"
wait_for "EXIT=1" || fail "TERM=dumb did not end with exit code 1"
term=$given
echo "ok"
