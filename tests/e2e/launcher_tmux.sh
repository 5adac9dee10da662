#!/bin/sh
# hbxrun in a real terminal, as a user meets it: tmux runs it in an 80 x 25 window, keys go in
# with send-keys and the screen comes back with capture-pane. Skipped (exit 77) without tmux.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
[ -x "$bin/hbxrun" ] || { echo "no launcher in $1"; exit 1; }

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START/SUB"
printf 'eins\r\n' > "$tmp/c/START/EINS.TXT"
printf 'zwei\r\n' > "$tmp/c/START/ZWEI.TXT"
printf 'drin\r\n' > "$tmp/c/START/SUB/DRIN.TXT"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"

start() {
  tm_start -x 80 -y 25 \
    "env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
     HBX_DRIVES='$tmp/drives' TERM=xterm '$bin/hbxrun' '$tmp/c/START'; echo RUN-EXIT=\$?; sleep 30" ||
    exit 1
}

# The line showing the text is the highlighted one (black on cyan).
highlight=$(printf '\033[30m\033[46m')
expect_highlighted() {
  tm capture-pane -p -e | grep -F -- "$1" | grep -qF -- "$highlight" && return 0
  echo "not highlighted: $1"
  tm capture-pane -p -e | cat -v
  exit 1
}

start
expect_screen "Verzeichnisinhalt"
expect_screen "Pfad C:\\START  "
expect_screen "Alt+Q Beenden"
expect_screen "EINS     TXT"
tm send-keys F10 Down                 # the first menu
expect_screen "Verzeichnis weiter..."
tm send-keys Escape; sleep 0.5        # a lone Esc is told from a key sequence by time
tm send-keys Escape; sleep 0.5
tm send-keys Space                    # marks SUB: the file below it counts
expect_screen "selektierte Dateien: 1 "
tm send-keys KP+                      # into SUB ...
expect_screen "Pfad C:\\START\\SUB"
expect_screen "DRIN     TXT"
tm send-keys KP-                      # ... and back, SUB highlighted again
expect_screen "Pfad C:\\START  "
expect_highlighted "SUB          <DIR>"
tm send-keys Down
sleep 0.3
tm send-keys M-q
expect_screen "RUN-EXIT=0"
[ "$(tm display -p '#{alternate_on}')" = 0 ] || { echo "the terminal was left in the full screen"; exit 1; }

# A second start restores the highlighted line.
start
expect_screen "EINS     TXT"
expect_highlighted "EINS     TXT"
tm send-keys M-q
expect_screen "RUN-EXIT=0"
