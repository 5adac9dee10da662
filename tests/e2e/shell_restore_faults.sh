#!/bin/sh
# hbx as a program, headless, without the launcher: its quit request file is the user's alone
# (mode 0600) and keeps no password; at the next start, an archive window whose archive has
# gone or can no longer be opened comes back as the directory window with the reason.
set -u
bin=$(cd "$1" 2>/dev/null && pwd)
[ -x "$bin/hbx" ] && [ -x "$bin/hbxtestarchive" ] || { echo "no shell in $1"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START" "$tmp/c/WORK" "$tmp/c/PROG"
printf 'Brief\r\n' > "$tmp/BRIEF.TXT"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
request="$tmp/c/WORK/RQSTFHBX.&&&"
fail=0
failed() { echo "FAIL: $*"; fail=1; }

# Runs the shell in C:\START on the keys $1; the screens it waited on go to $tmp/screen.
shell() {
  rm -f "$tmp/screen"
  (cd "$tmp/c/START" &&
    env HOME="$tmp" XDG_STATE_HOME="$tmp/state" HBX_DRIVES="$tmp/drives" HBX_CONSOLE=headless \
      HBX_KEYS="$1" HBX_SCREEN="$tmp/screen" \
      "$bin/hbx" 'C:\START' 'C:\WORK\' 'C:\PROG\' HB22 >/dev/null 2>&1)
}

# Record 5 (the password) of the request file: its length byte.
password_length() { od -An -tu1 -j400 -N1 "$request" | tr -d ' '; }

# A quit with the archive window open and a password set.
"$bin/hbxtestarchive" "$tmp/c/START/BRIEFE.HBX" s "$tmp/BRIEF.TXT" || exit 1
printf 'alt' > "$request"
chmod 644 "$request"
shell 'Alt-O w "geheim" Enter Ins Alt-Q' || failed "the quit did not end with 0"
[ "$(stat -c %a "$request")" = 600 ] || failed "request file mode $(stat -c %a "$request")"
[ "$(password_length)" = 0 ] || failed "the quit request keeps the password"
cp "$request" "$tmp/quit-request"

# The archive has gone since: the reason, and the shell goes on in directory mode.
rm "$tmp/c/START/BRIEFE.HBX"
shell 'Enter Alt-Q' || failed "the restore of a missing archive did not end with 0"
grep -q "IO-Fehler bei BRIEFE.HBX: Datei" "$tmp/screen" || failed "no message for a missing archive"
grep -q "Verzeichnisinhalt" "$tmp/screen" || failed "no directory window after a missing archive"

# It is 2 GiB now, which DOS does not open.
truncate -s 2G "$tmp/c/START/BRIEFE.HBX"
cp "$tmp/quit-request" "$request"
shell 'Enter Alt-Q' || failed "the restore of a 2 GiB archive did not end with 0"
grep -q "IO-Fehler bei BRIEFE.HBX: Zugriff" "$tmp/screen" || failed "no message for a 2 GiB archive"

[ $fail = 0 ] && echo "all passed"
exit $fail
