#!/bin/sh
# A self-extracting NAME.EXE made as the shell and the engine make it (a copy of XSTUB.OVL,
# then "SEA"), run in a detached tmux session with no terminfo files to be found: it shows the
# question, unpacks into the directory given after Enter, leaves one summary line on the
# cleared terminal and ends with exit code 0; "n" ends
# it at once with exit code 0; the stub alone ends at once with exit code 0.
set -u
stub=$(realpath "$1")
bin=$(realpath "$2")
command -v tmux >/dev/null 2>&1 || { echo "tmux missing: skipped"; exit 77; }
. "$(dirname "$0")/../kit/tmux.sh"

root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-stub.XXXXXX")
trap 'tm_end; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; echo "--- pane:"; tm capture-pane -p -t stub 2>/dev/null; exit 1; }

run() {  # program [argument]: in a fresh session, with neither terminfo nor the package
  tm_start -s stub -x 80 -y 25 -c "$root/c" \
    "env -i PATH=/usr/bin:/bin TERM=xterm-256color TERMINFO=/nonexistent TERMINFO_DIRS=/nonexistent \
     LANG=C.UTF-8 HBX_DRIVES=$root/drives HBX_SPEAKER=off $*; echo EXIT=\$?; sleep 60" ||
    fail "tmux cannot start"
}

mkdir -p "$root/c/WORK" "$root/c/SRC/SUB" "$root/c/OUT" "$root/c/LEER"
printf 'C: %s\n' "$root/c" > "$root/drives"
seq 1 30000 > "$root/c/SRC/ZAHLEN.TXT"
head -c 70000 /dev/zero | tr '\0' 'x' > "$root/c/SRC/SUB/X.DAT"
cp "$stub" "$root/c/NAME.EXE"
"$bin/hbxrequest" "$root/c/WORK/rqstfHBX.&&&" word=SEA 'archive=C:\NAME.EXE' count=2 \
  bytes=258894 'file=SRC\ZAHLEN.TXT' 'file=SRC\SUB\X.DAT' || fail "no request"
(cd "$root/c" && HBX_DRIVES="$root/drives" HBX_CONSOLE=headless \
  "$bin/hbxengine" 'C:\' 'C:\WORK\' 'C:\WORK\' HB22) || fail "SEA did not complete"
[ -x "$root/c/NAME.EXE" ] || fail "NAME.EXE is not executable"

run ./NAME.EXE 'C:\\OUT'
expect_screen "Dieses Programm entpackt 2 Datei(en) mit einer Größe von 258894 Bytes!"
expect_screen "Entpacken starten (J/n):"
tm send-keys -t stub Enter
expect_screen "Drücken Sie eine Taste um fortzufahren"
tm capture-pane -p -t stub | grep -qF "C:\\OUT\\SRC\\SUB\\X.DAT    CRC OK" || fail "no CRC OK"
tm send-keys -t stub Space
expect_screen "EXIT=0"
# The screen is cleared, and the summary stays on the terminal.
tm capture-pane -p -t stub | grep -qF "2 Datei(en) entpackt nach C:\\OUT\\" || fail "no summary"
tm capture-pane -p -t stub | grep -qF "CRC OK" && fail "the operation screen stayed"
cmp -s "$root/c/SRC/ZAHLEN.TXT" "$root/c/OUT/SRC/ZAHLEN.TXT" || fail "ZAHLEN.TXT differs"
cmp -s "$root/c/SRC/SUB/X.DAT" "$root/c/OUT/SRC/SUB/X.DAT" || fail "X.DAT differs"

run ./NAME.EXE 'C:\\LEER'
expect_screen "Entpacken starten (J/n):"
tm send-keys -t stub n Enter
expect_screen "EXIT=0"
[ -z "$(ls "$root/c/LEER")" ] || fail "files written after n"

cp "$stub" "$root/c/ALLEIN.EXE"
run ./ALLEIN.EXE
expect_screen "EXIT=0"
tm capture-pane -p -t stub | grep -qF "Selbstentpacker" || fail "the stub alone left no banner on the screen"
echo "all passed"
