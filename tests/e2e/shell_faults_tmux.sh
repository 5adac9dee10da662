#!/bin/sh
# Damaged and unusual archives in a real terminal, through hbxrun in tmux (80 x 25): the shell
# keeps running and says what is wrong. An archive whose last entry runs past the end of the
# file keeps the entry before it listed; a file of 2 GiB cannot be opened; Alt+F3 onto a name
# among the marked files leaves that file alone. Skipped (exit 77) without tmux.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
[ -x "$bin/hbxrun" ] && [ -x "$bin/hbxtestarchive" ] || { echo "no launcher in $1"; exit 1; }

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START" "$tmp/files"
printf 'erste Datei\r\n' > "$tmp/files/ERSTE.TXT"
printf 'zweite Datei\r\n' > "$tmp/files/ZWEITE.TXT"
"$bin/hbxtestarchive" "$tmp/KAPUTT.HBX" s "$tmp/files/ERSTE.TXT" "$tmp/files/ZWEITE.TXT" || exit 1
size=$(wc -c < "$tmp/KAPUTT.HBX")
head -c $((size - 1)) "$tmp/KAPUTT.HBX" > "$tmp/c/START/KAPUTT.HBX"
truncate -s 2G "$tmp/c/START/GROSS.HBX"
printf 'Notizen\r\n' > "$tmp/c/START/NOTIZ.TXT"
printf 'the user program' > "$tmp/c/START/PROG.EXE"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
fail() { echo "FAIL: $*"; tm capture-pane -p; exit 1; }

tm_start -x 80 -y 25 \
  "env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
   HBX_DRIVES='$tmp/drives' TERM=xterm '$bin/hbxrun' '$tmp/c/START'; \
   echo RUN-EXIT=\$?; sleep 30" || exit 1
key() { tm send-keys "$@"; sleep 0.4; }

# Lines: GROSS.HBX, KAPUTT.HBX, NOTIZ.TXT, PROG.EXE.
expect_screen "PROG     EXE"
key Home Down IC; expect_screen "Strukture des Archivs"
key Enter; expect_screen "Archivinhalt"
expect_screen "ERSTE    TXT"
tm capture-pane -p | grep -q "ZWEITE" && fail "the entry past the end is listed"
expect_screen " Total:     1 Datei(en)"
key S-IC; expect_screen "Verzeichnisinhalt"

key Home IC; expect_screen "IO-Fehler bei GROSS.HBX: Zugriff"
key Enter; expect_screen "Ins HB-Archiv ansehen"

key F9 M-F3; expect_screen "Selbstentpackeder Archivname"
key 'PROG' Enter; expect_screen "PROG.EXE gehört zu den"
key Enter; expect_screen "Ins HB-Archiv ansehen"
[ "$(cat "$tmp/c/START/PROG.EXE")" = "the user program" ] || fail "PROG.EXE was overwritten"

key M-q; expect_screen "RUN-EXIT=0"
echo "all passed"
