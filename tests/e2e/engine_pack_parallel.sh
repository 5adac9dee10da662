#!/usr/bin/env bash
# hbxengine "add" with its files packed on worker threads (HBX_THREADS=2 and 7, more threads
# than files) gives the same archive, the same log and the same error, at the same place, as
# packing one file after the other (HBX_THREADS=1).
source "$(dirname "$0")/e2e_lib.sh"

# The sources, made once with one date, copied into every fresh C:.
mkdir -p "$root/src/SUB"
for n in 1 2 3 4 5 6; do
  seq "$n" 7 $((n * 9000)) | sed 's/$/ Zeile im Text/' > "$root/src/F$n.TXT"
done
head -c 70000 "$bin/hbxengine" > "$root/src/SUB/BIN.DAT"
for n in 1 2; do  # six blocks each: Normal and Max pack them in turn, blocks side by side
  seq "$n" 2 60000 > "$root/src/BIG$n.TXT"
done
find "$root/src" -type f -exec touch -d '2025-03-04 05:06:08' {} +
sources() { cp -pr "$root/src/." "$root/c/"; }
files=(file=F1.TXT file=F2.TXT 'file=SUB\BIN.DAT' file=F3.TXT file=F4.TXT file=F5.TXT file=F6.TXT)

# Runs "add" of $@ into a new C:\NEU.HBX with $threads threads; keeps the archive and the
# last screen as $1.hbx and $1.screen.
run_add() {
  local name=$1 method=$2
  shift 2
  fresh
  sources
  request word=add 'archive=C:\NEU.HBX' method="$method" count=7 bytes=300000 "$@"
  HBX_KEYS=Enter HBX_THREADS=$threads engine
  echo "$status" > "$root/$name.status"
  [ -e "$root/c/NEU.HBX" ] && cp "$root/c/NEU.HBX" "$root/$name.hbx" || rm -f "$root/$name.hbx"
  awk 'BEGIN { RS = "\f\n" } { last = $0 } END { printf "%s", last }' "$root/screen" > "$root/$name.screen"
}

for method in s f l n m; do
  threads=1 run_add seq "$method" "${files[@]}"
  for threads in 2 7; do
    run_add par "$method" "${files[@]}"
    expect_eq "method $method, $threads threads: exit codes" "0 0" \
      "$(cat "$root/seq.status") $(cat "$root/par.status")"
    cmp -s "$root/seq.hbx" "$root/par.hbx" || fail "method $method, $threads threads: archives differ"
    cmp -s "$root/seq.screen" "$root/par.screen" || fail "method $method, $threads threads: screens differ"
  done
done
grep -q 'SUB\\BIN.DAT  *Ratio: ' "$root/par.screen" || fail "log line of SUB\\BIN.DAT missing"

for method in n m; do
  threads=1 run_add seq "$method" file=BIG1.TXT file=BIG2.TXT
  for threads in 2 7; do
    run_add par "$method" file=BIG1.TXT file=BIG2.TXT
    cmp -s "$root/seq.hbx" "$root/par.hbx" || fail "large files, method $method, $threads threads: archives differ"
    cmp -s "$root/seq.screen" "$root/par.screen" || fail "large files, method $method, $threads threads: screens differ"
  done
done

# A file that cannot be opened in the middle: the files before it are logged, then the box;
# nothing after it; the new archive, written in place, is removed again.
missing=(file=F1.TXT file=F2.TXT file=FEHLT.TXT file=F3.TXT file=F4.TXT)
threads=1 run_add seq n "${missing[@]}"
threads=7 run_add par n "${missing[@]}"
expect_eq "missing file: exit codes" "1 1" "$(cat "$root/seq.status") $(cat "$root/par.status")"
cmp -s "$root/seq.screen" "$root/par.screen" || fail "missing file: screens differ"
line 1 10 | grep -q "IO-Fehler:  Datei nicht gefunden" || fail "missing file: no box"
line 1 4 | grep -q '^║F1.TXT  *Ratio: ' || fail "missing file: F1.TXT not logged"
line 1 5 | grep -q '^║F2.TXT  *Ratio: ' || fail "missing file: F2.TXT not logged"
dump 1 | grep -q 'F3.TXT' && fail "missing file: F3.TXT logged"
expect_no_file "$root/seq.hbx"
expect_no_file "$root/par.hbx"
for order in "file=BIG1.TXT file=FEHLT.TXT file=BIG2.TXT" "file=F1.TXT file=BIG1.TXT file=FEHLT.TXT"; do
  threads=1 run_add seq n $order
  threads=7 run_add par n $order
  expect_eq "missing after $order: exit codes" "1 1" "$(cat "$root/seq.status") $(cat "$root/par.status")"
  cmp -s "$root/seq.screen" "$root/par.screen" || fail "missing after $order: screens differ"
done

finish
