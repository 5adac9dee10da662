#!/usr/bin/env bash
# The launcher's cycle shell -> engine -> shell on a temporary drive C:, headless.
#
# hbxrun runs a copy of itself in a scratch bin directory whose "hbx" is a wrapper: its first
# run writes an "extract" request through the shell's own writer (as the shell's command
# would), later runs start the real shell, which restores its state from the request file and
# quits with Alt-Q. In between, the real engine extracts the entry.
set -u
bin=$1 writer=$2 testarchive=$3 data=$4
text=$'Lieber Leser,\r\ndies kam durch den Packer.\r\n'
fail=0
failed() { echo "FAIL: $*"; fail=1; }

# record FILE N: the text of 80-byte record N.
record() {
  local length
  length=$(od -An -tu1 -N1 -j $((80 * $2)) "$1" | tr -d ' ')
  dd if="$1" bs=1 skip=$((80 * $2 + 1)) count="${length:-0}" 2>/dev/null
}

# scenario NAME FIRST-RUN: prepares a machine in $tmp and runs hbxrun; FIRST-RUN is the end of
# the wrapper's first run ("exit 0" or a crash).
scenario() {
  tmp=$(mktemp -d)
  mkdir -p "$tmp/bin" "$tmp/data" "$tmp/c/START/AUS"
  cp "$bin/hbxrun" "$tmp/bin/"
  ln -s "$bin/hbxengine" "$tmp/bin/hbxengine"
  cp "$data/HBX.HLP" "$tmp/data/"
  printf 'x' > "$tmp/c/START/BILD.PCX"
  printf 'y' > "$tmp/c/START/NOTIZ.TXT"
  printf '%s' "$text" > "$tmp/BRIEF.TXT"
  # One entry, no archive comment: its header is at offset 12.
  "$testarchive" "$tmp/c/START/BRIEFE.HBX" m "$tmp/BRIEF.TXT" || failed "no archive"
  printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
  cat > "$tmp/bin/hbx" <<SCRIPT
#!/usr/bin/env bash
runs=\$(( \$(cat "$tmp/shell-runs" 2>/dev/null || echo 0) + 1 ))
echo \$runs > "$tmp/shell-runs"
if [ \$runs = 1 ]; then
  "$writer" "\$@" extract 'C:\START\BRIEFE.HBX' 'C:\START\AUS' offset:12 || exit 9
  $2
fi
exec "$bin/hbx" "\$@"
SCRIPT
  chmod +x "$tmp/bin/hbx"
  (cd "$tmp" && env HOME="$tmp" XDG_CONFIG_HOME="$tmp/c/config" XDG_STATE_HOME="$tmp/c/state" \
      HBX_DRIVES="$tmp/drives" HBX_CONSOLE=headless HBX_KEYS="Alt-Q" HBX_SCREEN="$tmp/screen.txt" \
      "$tmp/bin/hbxrun" "$tmp/c/START" > "$tmp/out.txt" 2> "$tmp/err.txt")
  code=$?
  work="$tmp/c/state/hyperbale/work"
  request=$(find "$work" -maxdepth 1 -iname 'rqstfhbx.&&&' | head -n 1)
}

# 1. The full cycle.
scenario cycle "exit 0"
[ "$code" = 0 ] || failed "cycle: hbxrun exit $code: $(cat "$tmp/err.txt")"
[ "$(cat "$tmp/shell-runs" 2>/dev/null)" = 2 ] || failed "cycle: shell runs $(cat "$tmp/shell-runs" 2>/dev/null)"
printf '%s' "$text" | cmp -s - "$tmp/c/START/AUS/BRIEF.TXT" ||
  failed "cycle: the engine did not extract BRIEF.TXT"
if [ -z "$request" ]; then
  failed "cycle: no request file"
else
  [ "$(record "$request" 0)" = quit ] || failed "cycle: record 0 $(record "$request" 0)"
  [ "$(record "$request" 7)" = '*.TXT' ] || failed "cycle: mask not restored: $(record "$request" 7)"
  [ "$(record "$request" 4 | cut -c1)" = m ] || failed "cycle: method not restored"
  [ "$(dd if="$request" bs=80 skip=5 count=1 2>/dev/null | tr -d '\0' | wc -c)" = 0 ] ||
    failed "cycle: the password record was not emptied"
  [ "$(stat -c %a "$request")" = 600 ] || failed "cycle: request file mode $(stat -c %a "$request")"
fi
[ "$(stat -c %a "$work")" = 700 ] || failed "cycle: work directory mode $(stat -c %a "$work")"
[ -f "$tmp/c/config/hyperbale/HBX.HLP" ] || failed "cycle: HBX.HLP not installed"
grep -q 'NOTIZ    TXT' "$tmp/screen.txt" || failed "cycle: the restored shell does not list NOTIZ.TXT"
grep -q 'AUS          <DIR>' "$tmp/screen.txt" || failed "cycle: the restored shell does not list AUS"
grep -q 'BILD' "$tmp/screen.txt" && failed "cycle: the restored mask *.TXT was not applied"
rm -rf "$tmp"

# 2. A shell that crashes after writing a request: the engine must not carry it out.
scenario crash 'kill -SEGV $$'
[ "$code" = 1 ] || failed "crash: hbxrun exit $code"
[ -e "$tmp/c/START/AUS/BRIEF.TXT" ] && failed "crash: the engine ran a request of a crashed shell"
grep -q 'Signal 11' "$tmp/err.txt" || failed "crash: no clear message: $(cat "$tmp/err.txt")"
rm -rf "$tmp"

exit $fail
