#!/usr/bin/env bash
# Runs hbxengine on demonstration requests in this terminal, on a temporary drive table:
# C: is a fresh directory with a few text files, A: an empty floppy. First "add" packs the
# files into C:\DEMO\DEMO.HBX, then "extract" unpacks them over themselves, asking before
# each file ("J" overwrites, "N" skips, Esc ends).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$PWD/build/bin"
for program in hbxengine hbxrequest; do
  [ -x "$bin/$program" ] || { echo "build/bin/$program is missing: run make first" >&2; exit 1; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-demo.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/c/DEMO" "$root/c/WORK" "$root/a/1"
chmod 700 "$root/c/WORK"
printf 'C: %s\nA: %s removable capacity=1457664\n' "$root/c" "$root/a" > "$root/drives"
export HBX_DRIVES="$root/drives"

# Some files to pack: this package's own texts, and a repetitive one that packs well.
cp README.md "$root/c/DEMO/README.TXT"
cp Makefile "$root/c/DEMO/MAKEFILE"
for i in $(seq 1 400); do echo "Zeile $i: Hyperbale packt diese Zeile wie jede andere."; done \
  > "$root/c/DEMO/ZEILEN.TXT"
files=(README.TXT MAKEFILE ZEILEN.TXT)
bytes=$(cat "${files[@]/#/$root/c/DEMO/}" | wc -c)

cd "$root/c/DEMO"
request="$root/c/WORK/rqstfHBX.&&&"
engine() { "$bin/hbxengine" 'C:\DEMO\' 'C:\WORK\' 'C:\WORK\' HB22 || true; }

"$bin/hbxrequest" "$request" word=add 'archive=C:\DEMO\DEMO.HBX' 'target=C:\DEMO\' method=n \
  count=${#files[@]} bytes="$bytes" "${files[@]/#/file=}"
engine

if ! "$bin/hbxrequest" "$request" word=extract 'archive=C:\DEMO\DEMO.HBX' 'target=C:\DEMO\' \
     ask=1 count=${#files[@]} bytes="$bytes" offsets-of="$root/c/DEMO/DEMO.HBX"; then
  echo "The demonstration archive could not be read." >&2
  exit 1
fi
engine
