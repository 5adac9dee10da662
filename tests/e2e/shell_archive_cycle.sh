#!/usr/bin/env bash
# The shell's archive commands through the whole cycle, headless: hbxrun starts the shell,
# which marks files and asks for "add" into a new archive (F2); the engine packs; the shell
# comes back, opens the archive (Ins), marks every entry and asks for "extractpath" (F7) into
# a directory; the engine unpacks; the shell comes back with the archive window open, closes
# it (Shift+Ins) and makes a self-extracting program of one file (Alt+F3), which then runs.
#
# The launcher runs a copy of itself in a scratch bin directory whose "hbx" is a wrapper that
# gives each run of the real shell its own keys.
set -u
bin=$1 data=$2 stub=$3
fail=0
failed() { echo "FAIL: $*"; fail=1; }
[ -f "$stub" ] || { echo "FAIL: no self-extractor stub at $stub (build the xstub target)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/data" "$tmp/c/START/AUS" "$tmp/c/START/SUB"
cp "$bin/hbxrun" "$tmp/bin/"
ln -s "$bin/hbxengine" "$tmp/bin/hbxengine"
ln -s "$stub" "$tmp/bin/XSTUB.OVL"
cp "$data/HBX.HLP" "$tmp/data/"
start=$tmp/c/START
printf 'Lieber Leser,\r\ndies kam durch den Packer.\r\n' > "$start/BRIEF.TXT"
head -c 70000 /dev/urandom > "$start/DATEN.BIN"
printf 'drinnen\r\n' > "$start/SUB/INNEN.TXT"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"

# Lines of the first shell: AUS, SUB, BRIEF.TXT, DATEN.BIN. The second shell lists NEU.HBX
# last. The third comes back in archive mode; the fourth quits.
cat > "$tmp/bin/hbx" <<SCRIPT
#!/usr/bin/env bash
runs=\$(( \$(cat "$tmp/shell-runs" 2>/dev/null || echo 0) + 1 ))
echo \$runs > "$tmp/shell-runs"
case \$runs in
  1) keys='Down Space Down Space Down Space F2 "NEU" Enter' ;;
  2) keys='End Ins F9 F7 "C:\\\\START\\\\AUS" Enter' ;;
  3) keys='Shift-Ins Down Down Space Alt-F3 "PROG" Enter' ;;
  *) keys='Alt-Q' ;;
esac
HBX_KEYS=\$keys HBX_SCREEN="$tmp/screen-\$runs.txt" exec "$bin/hbx" "\$@"
SCRIPT
chmod +x "$tmp/bin/hbx"

(cd "$tmp" && env HOME="$tmp" XDG_CONFIG_HOME="$tmp/c/config" XDG_STATE_HOME="$tmp/c/state" \
    HBX_DRIVES="$tmp/drives" HBX_CONSOLE=headless HBX_SCREEN="$tmp/screen-engine.txt" \
    "$tmp/bin/hbxrun" "$start" > "$tmp/out.txt" 2> "$tmp/err.txt")
code=$?
[ "$code" = 0 ] || failed "hbxrun exit $code: $(cat "$tmp/err.txt")"
[ "$(cat "$tmp/shell-runs" 2>/dev/null)" = 4 ] || failed "shell runs: $(cat "$tmp/shell-runs")"

[ -f "$start/NEU.HBX" ] || failed "the engine did not write NEU.HBX"
cmp -s "$start/BRIEF.TXT" "$start/AUS/BRIEF.TXT" || failed "BRIEF.TXT not extracted"
cmp -s "$start/DATEN.BIN" "$start/AUS/DATEN.BIN" || failed "DATEN.BIN not extracted"
cmp -s "$start/SUB/INNEN.TXT" "$start/AUS/SUB/INNEN.TXT" ||
  failed "SUB\\INNEN.TXT not extracted with its path"

# The second shell showed the new archive with its three entries, all marked.
grep -q 'Archive C:\\START\\NEU.HBX' "$tmp/screen-2.txt" || failed "no archive window in run 2"
grep -q 'selektierte Dateien: 3 ' "$tmp/screen-2.txt" || failed "the entries were not marked"
for name in 'INNEN    TXT' 'BRIEF    TXT' 'DATEN    BIN'; do
  grep -q "√ $name" "$tmp/screen-2.txt" || failed "no marked line $name"
done
# The third shell came back with the archive window.
grep -q 'Archive C:\\START\\NEU.HBX' "$tmp/screen-3.txt" || failed "archive window not restored"

# PROG.EXE is the stub with the archive behind it, a program that unpacks BRIEF.TXT.
sea=$start/PROG.EXE
if [ ! -x "$sea" ]; then
  failed "PROG.EXE missing or not executable"
else
  mkdir -p "$tmp/sea" && (cd "$tmp/sea" && HBX_CONSOLE=headless HBX_KEYS='J Enter Enter' \
      "$sea" > /dev/null 2>&1) || failed "PROG.EXE ended with exit code $?"
  cmp -s "$start/BRIEF.TXT" "$tmp/sea/BRIEF.TXT" || failed "PROG.EXE did not unpack BRIEF.TXT"
fi
exit $fail
