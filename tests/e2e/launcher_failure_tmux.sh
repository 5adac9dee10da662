#!/bin/sh
# A failure on the engine's log stays on the screen until a key, in a real terminal: Alt+F6 in
# the shell's archive window tests an archive with a flipped bit, and "Bad CRC!" waits with the
# status line for a key; a test of a sound archive comes back to the shell at once. Skipped
# (exit 77) without tmux. Then the engine alone, on an extraction whose only entry has a name
# that would write outside the target: its refusal stays on the screen until a key.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"
for program in hbxrun hbxengine hbxrequest hbxtestarchive; do
  [ -x "$bin/$program" ] || { echo "no $program in $1"; exit 1; }
done

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START"
i=0
while [ $i -lt 200 ]; do echo "Zeile $i der Daten, die gepackt werden"; i=$((i + 1)); done > "$tmp/DATEN.TXT"
"$bin/hbxtestarchive" "$tmp/c/START/GUT.HBX" n "$tmp/DATEN.TXT" || exit 1
cp "$tmp/c/START/GUT.HBX" "$tmp/c/START/KAPUTT.HBX"
# One bit of the coded data, well behind the headers, flipped.
size=$(wc -c < "$tmp/c/START/KAPUTT.HBX")
at=$((size - 40))
byte=$(od -An -tu1 -j $at -N1 "$tmp/c/START/KAPUTT.HBX" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 16)))" |
  dd of="$tmp/c/START/KAPUTT.HBX" bs=1 seek=$at conv=notrunc 2>/dev/null
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
state="$tmp/c/state"  # the launcher's state directory; its work directory lies below
fail() { echo "FAIL: $*"; tm capture-pane -p; exit 1; }

tm_start -x 80 -y 25 \
  "env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$state' \
   HBX_DRIVES='$tmp/drives' TERM=xterm '$bin/hbxrun' '$tmp/c/START'; echo RUN-EXIT=\$?; sleep 30" ||
  exit 1
key() { tm send-keys "$@"; sleep 0.4; }

# The sound archive first: the engine's screen goes without a key.
expect_screen "KAPUTT   HBX"
key Home IC; expect_screen "Archive C:\\START\\GUT.HBX"
key Space M-F6
sleep 2
request=$(find "$state" -iname 'rqstfhbx.&&&' | head -n 1)
[ "$(head -c 5 "$request" | tail -c 4)" = test ] || fail "no test was requested"
expect_screen "Archive C:\\START\\GUT.HBX"
tm capture-pane -p | grep -qF "Teste Integrität" && fail "the engine's screen stayed after a clean test"

# The damaged one: the screen stays, however long the user takes, until a key.
key S-IC; expect_screen "Verzeichnisinhalt"
key Home Down IC; expect_screen "Archive C:\\START\\KAPUTT.HBX"
key Space M-F6
expect_screen "DATEN.TXT   Bad CRC!"
expect_screen "Es sind Fehler aufgetreten! Weiter mit beliebiger Taste"
sleep 2
tm capture-pane -p | grep -qF "DATEN.TXT   Bad CRC!" || fail "the failure left the screen"
key x
expect_screen "Archive C:\\START\\KAPUTT.HBX"
expect_screen "Alt+Q Beenden"
key M-q; expect_screen "RUN-EXIT=0"

# The engine alone: the archive's only entry is named ..\..\X.TXT (a host file of that name).
mkdir -p "$tmp/e/WORK" "$tmp/e/OUT"
printf 'boese\r\n' > "$tmp/..\\..\\X.TXT"
"$bin/hbxtestarchive" "$tmp/e/BOESE.HBX" n "$tmp/..\\..\\X.TXT" || exit 1
printf 'C: %s\n' "$tmp/e" > "$tmp/drives"
"$bin/hbxrequest" "$tmp/e/WORK/rqstfHBX.&&&" word=extract 'archive=C:\BOESE.HBX' 'target=C:\OUT' \
  ask=0 offsets-of="$tmp/e/BOESE.HBX" || exit 1
tm_start -x 80 -y 25 \
  "cd '$tmp/e' && env HBX_DRIVES='$tmp/drives' HBX_MACHINE='$tmp/machine' TERM=xterm \
   '$bin/hbxengine' 'C:\\' 'C:\\WORK\\' 'C:\\WORK\\' HB22; echo ENGINE-EXIT=\$?; sleep 30" || exit 1
expect_screen "..\\..\\X.TXT   Unzulässiger Name! Datei übersprungen."
expect_screen "Es sind Fehler aufgetreten! Weiter mit beliebiger Taste"
sleep 1
tm capture-pane -p | grep -qF "ENGINE-EXIT" && fail "the engine ended without a key"
key Enter
expect_screen "ENGINE-EXIT=2"  # the code of failed entries, not that of a clean run
[ -z "$(ls "$tmp/e/OUT")" ] || fail "something was extracted: $(ls "$tmp/e/OUT")"
[ -z "$(find "$tmp" -name X.TXT)" ] || fail "X.TXT was written outside the target"
echo "all passed"
