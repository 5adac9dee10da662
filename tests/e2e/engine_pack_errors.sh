#!/usr/bin/env bash
# hbxengine "add" where it cannot go on: too little memory for the codec, a full disk under a
# new archive written in place, a source file that cannot be read.
source "$(dirname "$0")/e2e_lib.sh"

# An archive with no entries: the 12-byte header.
empty_archive() { printf '\xad\x36\x22\0\0\0\0\0\0\0\0\0' > "$1"; }
hex() { od -An -tx1 "$1" | tr -d " \n"; }

# Too little memory: the box, the existing archive untouched, nothing left in WORK.
fresh
empty_archive "$root/c/ALT.HBX"
echo text > "$root/c/X.TXT"
request word=add 'archive=C:\ALT.HBX' file=X.TXT
HBX_MEMORY=100000 HBX_KEYS=Enter engine
expect_status "low memory" 0
expect_box "low memory" 1 "Nicht genügend Speicher "
expect_eq "low memory: archive" "ad3622000000000000000000" "$(hex "$root/c/ALT.HBX")"
expect_eq "low memory: work directory" "rqstfHBX.&&&" "$(ls "$root/c/WORK")"

# A new archive on a fixed drive is written in place; on a full disk it is removed again.
fresh
mkdir -p "$root/d/1"
printf 'D: %s removable capacity=4096\n' "$root/d" >> "$root/drives"
head -c 20000 /dev/urandom > "$root/c/ZUFALL.BIN"
request word=add 'archive=D:\NEU.HBX' file=ZUFALL.BIN
HBX_KEYS=Enter engine
expect_status "full disk" 1
line 1 10 | grep -q "Diskette voll" || fail "full disk: no box"
expect_no_file "$root/d/1/NEU.HBX"
expect_eq "full disk: source kept" 20000 "$(stat -c %s "$root/c/ZUFALL.BIN")"

# A source that cannot be opened while an existing archive is rebuilt: the I/O error, and the
# archive as it was.
fresh
empty_archive "$root/c/ALT.HBX"
mkdir "$root/c/VERZ.TXT"
request word=add 'archive=C:\ALT.HBX' file=VERZ.TXT
HBX_KEYS=Enter engine
expect_status "unreadable source" 1
line 1 10 | grep -q "IO-Fehler: " || fail "unreadable source: no box"
expect_eq "unreadable source: archive" "ad3622000000000000000000" "$(hex "$root/c/ALT.HBX")"

finish
