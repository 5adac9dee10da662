#!/usr/bin/env bash
# hbxengine start-up: invocation check, request file, archive open or create, no operation.
source "$(dirname "$0")/e2e_lib.sh"

# Invalid invocations: two lines on standard output, exit 1, nothing touched even though a
# valid request names an archive that would be created.
for args in "3" "5" "token"; do
  fresh
  request word=Add 'archive=C:\NEU.HBX'
  case $args in
    3) engine 'C:\' 'C:\WORK\' 'C:\WORK\' ;;
    5) engine 'C:\' 'C:\WORK\' 'C:\WORK\' HB22 extra ;;
    token) engine 'C:\' 'C:\WORK\' 'C:\WORK\' HB23 ;;
  esac
  expect_status "invocation $args" 1
  expect_eq "invocation $args: output" $'\nUngültiger Aufruf des Programms!' "$out"
  expect_no_file "$root/c/NEU.HBX"
  expect_no_file "$root/screen"
done

# A word that selects no operation creates the missing archive empty and exits 0.
fresh
request word=Add 'archive=C:\NEU.HBX'
engine
expect_status "unknown word" 0
expect_file "$root/c/NEU.HBX"
expect_eq "unknown word: archive size" 0 "$(stat -c %s "$root/c/NEU.HBX")"

# ... and with no archive named it touches nothing at all.
fresh
request word=reset
engine
expect_status "reset without archive" 0
expect_eq "reset without archive: files" "WORK" "$(ls "$root/c")"

# A file shorter than 12 bytes is no archive.
fresh
printf '0123456789' > "$root/c/KURZ.HBX"
request word=test 'archive=C:\KURZ.HBX' offset=0
HBX_KEYS=Enter engine
expect_status "10-byte archive" 1
expect_box "10-byte archive" 1 "KURZ.HBX ist kein HB-Archiv"
expect_eq "10-byte archive: untouched" 0123456789 "$(cat "$root/c/KURZ.HBX")"

# A missing request file is an I/O error.
fresh
HBX_KEYS=Enter engine
expect_status "missing request" 1
expect_box "missing request" 1 "IO-Fehler:  Datei nicht gefunden"

# A request file of fewer than 8 records is an I/O error too.
fresh
request word=Add 'archive=C:\NEU.HBX'
truncate -s 600 "$root/c/WORK/rqstfHBX.&&&"
HBX_KEYS=Enter engine
expect_status "short request" 1
expect_box "short request" 1 "IO-Fehler: "
expect_no_file "$root/c/NEU.HBX"

# Creating the archive on a write-protected disk: the retry prompt; "A" ends with exit 1 and
# no further box, "W" asks again.
fresh
touch "$root/a/1.protect"
request word=Add 'archive=A:\NEU.HBX'
HBX_KEYS="W A" engine
expect_status "write-protected" 1
prompt="Disk ist schreibgeschützt (W)iederholen oder (A)brechen"
expect_eq "write-protected: prompt" "$prompt" "$(line 1 25)"
expect_eq "write-protected: asked again" "$prompt" "$(line 2 25)"
expect_eq "write-protected: no box after abort" "" "$(dump 3 | tr -d ' \n')"
expect_no_file "$root/a/1/NEU.HBX"

finish
