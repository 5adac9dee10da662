#!/bin/sh
# The shell's file commands, dialogs, archive edits and printing in a real terminal, as a user
# meets them: hbxrun in tmux (80 x 25), keys by send-keys, the screen by capture-pane.
# Mark by wildcard, copy to another directory, view, edit and save, delete the copies, sort by
# size; then pack, edit an entry's comment, view it, print the listing, delete an entry.
# Skipped (exit 77) without tmux.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
[ -x "$bin/hbxrun" ] || { echo "no launcher in $1"; exit 1; }

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START" "$tmp/c/KOPIEN"
printf 'Brief an Anna\r\nzweite Zeile\r\n' > "$tmp/c/START/BRIEF.TXT"
printf 'Notizen\r\n' > "$tmp/c/START/NOTIZ.TXT"
head -c 5000 /dev/zero > "$tmp/c/START/DATEN.BIN"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
fail() { echo "FAIL: $*"; tm capture-pane -p; exit 1; }

tm_start -x 80 -y 25 \
  "env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
   HBX_DRIVES='$tmp/drives' HBX_PRINTER='$tmp/lpt1.txt' TERM=xterm '$bin/hbxrun' '$tmp/c/START'; \
   echo RUN-EXIT=\$?; sleep 30" || exit 1
key() { tm send-keys "$@"; sleep 0.4; }

expect_screen "NOTIZ    TXT"
key C-F9; expect_screen "Selektieren per Wildcard"
key '*.TXT' Enter; expect_screen "selektierte Dateien: 2 "
key M-F4; expect_screen "Wohin sollen die Dateien"
key 'C:\KOPIEN' Enter; expect_screen "selektierte Dateien: 2 "
cmp -s "$tmp/c/START/BRIEF.TXT" "$tmp/c/KOPIEN/BRIEF.TXT" || fail "BRIEF.TXT not copied"
key S-F7; expect_screen "Brief an Anna"; expect_screen "ESC Schließen"
key Escape; expect_screen "Verzeichnisinhalt"
key S-F8; expect_screen "Editiere Datei"
key 'NOTIZ.TXT' Enter; expect_screen "F2 Speichern"
key C-End Enter 'neu'; key F2; key Escape; expect_screen "Verzeichnisinhalt"
[ "$(cat "$tmp/c/START/NOTIZ.TXT")" = "$(printf 'Notizen\r\n\r\nneu')" ] || fail "NOTIZ.TXT not saved"
key F5; expect_screen "Verzeichnis wechseln"
key 'C:\KOPIEN' Enter; expect_screen "Pfad C:\\KOPIEN"
key F9 M-F5; expect_screen "Lösche selektierte Datei(en)"
key Enter; sleep 0.5
[ -z "$(ls "$tmp/c/KOPIEN")" ] || fail "copies not deleted: $(ls "$tmp/c/KOPIEN")"
key F5; key 'C:\START' Enter; expect_screen "Pfad C:\\START"
key M-o; key s; expect_screen "Sortierrichtung"
key Down Down Down Tab Down Enter; sleep 0.5
tm capture-pane -p | sed -n 5p | grep -q "DATEN    BIN" || fail "not sorted by size descending"

# Pack BRIEF.TXT and NOTIZ.TXT; the shell comes back with the archive listed first.
key End Space Up Space F2; expect_screen "Archivname"
key 'DEMO' Enter; expect_screen "DEMO     HBX"
key Home Down IC; expect_screen "Archivinhalt"
key M-F8; expect_screen "F2 Speichern"
key 'Ein Kommentar'; key F2; key Escape
expect_screen "...A  Y.."
key M-F7; expect_screen "Ein Kommentar"
key Escape; expect_screen "Archivinhalt"
key C-F6; expect_screen "Ist der Drucker bereit?"
key Enter; sleep 0.5
grep -q "Inhalt des HB-Archivs: C:.START.DEMO.HBX" "$tmp/lpt1.txt" || fail "no printout"
key Space C-F5; expect_screen "Lösche selektierte Datei(en)"
key Enter; expect_screen " Total:     1 Datei(en)"
key M-q; expect_screen "RUN-EXIT=0"
echo "all passed"
