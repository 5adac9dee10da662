#!/bin/sh
# tvdemo in a real terminal: tmux runs it in an 80 x 25 window, keys go in with send-keys and
# the screen comes back with capture-pane. Skipped (exit 77) when tmux is not installed.
demo=$(cd "$(dirname "$1")" 2>/dev/null && pwd)/$(basename "$1")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
[ -x "$demo" ] || { echo "no demo program: $demo"; exit 1; }

work=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$work"' EXIT INT TERM
printf 'Hallo\r\n' > "$work/HALLO.TXT"

cd "$work" || exit 1
tm_start -x 80 -y 25 "TERM=xterm '$demo'; echo DEMO-EXIT=\$?; sleep 30" || exit 1

expect_screen "Demo-Fenster"
expect_screen "Alt+X Beenden"
tm send-keys F3                       # the file dialog
expect_screen "Datei(en)"
expect_screen "HALLO.TXT"
tm send-keys Escape; sleep 0.5        # a lone Esc is told from a key sequence by time
tm send-keys F5                       # the dialog with every kind of control
expect_screen "Einstellungen"
tm send-keys Tab g e h Enter          # a masked password, then OK
expect_screen "Name: Hyperbale"
tm send-keys Enter
tm send-keys F10 Right Enter Enter    # the second menu opened, its first item
expect_screen "Einstellungen"
tm send-keys Escape; sleep 0.5
tm send-keys M-x
expect_screen "DEMO-EXIT=0"
