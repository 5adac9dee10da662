#!/usr/bin/env bash
# Whole programs as a user runs them: hbxengine's add, extract and test against the peers'
# command lines on the same files, each pair run in turn (BUILD_DIR/bin/paired), on a
# temporary drive C:.
#
#   bench/programs.sh BUILD_DIR [ROUNDS]
#
# HBX_BENCH_COUNTS names the numbers of small files (default: 1000 2000 4000 16000).
# Eight files: the corpus files of $HBX_CORPUS (bench/run.sh sets it) twice over. Small files:
# C headers of the host (/usr/include) copied into one directory, 1000 to 16000 of them.
# One file of one byte: what an add, an extract and a test cost whatever their work.
# Each row: ours and the peer's median wall time, peer / ours (above 1: ours is faster) with
# its range over the rounds, and the peak resident memory of each.
set -euo pipefail
build_dir=$(realpath "${1:?usage: bench/programs.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-5}
bin=$build_dir/bin
corpus=$(realpath "${HBX_CORPUS:-$build_dir/corpus}")
for program in hbxengine hbxrequest paired; do
  [ -x "$bin/$program" ] || { echo "programs.sh: no $bin/$program (build it), skipped" >&2; exit 0; }
done
for peer in libdeflate-gzip zstd gzip zip unzip tar; do
  command -v "$peer" > /dev/null || { echo "programs.sh: $peer is not installed, skipped" >&2; exit 0; }
done
cores=$(nproc)
threads=$((cores < 6 ? cores : 6))

root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-programs.XXXXXX")
trap 'rm -rf "$root"' EXIT
c=$root/c
mkdir -p "$c/WORK" "$c/EIGHT" "$root/peer"
printf 'C: %s\n' "$c" > "$root/drives"
export HBX_DRIVES="$root/drives" HBX_CONSOLE=headless
unset HBX_SCREEN HBX_MACHINE HBX_THREADS

# The eight files, and the peers' packed forms of them.
for f in "$corpus"/*; do
  name=$(basename "$f" | tr 'a-z' 'A-Z' | cut -c1-8)
  cp "$f" "$c/EIGHT/$name"
  cp "$f" "$c/EIGHT/$name.2"
done
eight=$(cd "$c/EIGHT" && ls)
mkdir -p "$root/peer/gz" "$root/peer/add"
cp "$c"/EIGHT/* "$root/peer/gz/" && libdeflate-gzip -6 -f "$root"/peer/gz/*
cp "$c"/EIGHT/* "$root/peer/add/"

# Small files: host headers of at least 2 KB, copied round until there are enough.
mapfile -t headers < <(find /usr/include -name '*.h' -size +2k | sort | head -n 2000)
make_small() {  # COUNT: the directory S<COUNT> and the peers' zip and tar of it
  local count=$1 dir=$c/S$1 i=0
  mkdir -p "$dir"
  while [ "$i" -lt "$count" ]; do
    cp "${headers[$((i % ${#headers[@]}))]}" "$dir/$(printf 'H%05d.H' "$i")"
    i=$((i + 1))
  done
  (cd "$c" && zip -q -r "$root/peer/small$count.zip" "S$count" &&
     tar -czf "$root/peer/small$count.tgz" "S$count")
}

engine="cd '$c' && exec '$bin/hbxengine' 'C:\\' 'C:\\WORK\\' 'C:\\WORK\\' HB22 > /dev/null"
# Requests are written once and copied into place before every run (the engine empties
# the work list of the one it reads): saved NAME ARGS... writes one and prints the copy.
mkdir -p "$root/requests"
saved() {
  local name=$1
  shift
  "$bin/hbxrequest" "$root/requests/$name" "$@"
  echo "cp '$root/requests/$name' '$c/WORK/rqstfHBX.&&&'"
}
# add_request DIR ARCHIVE METHOD: every file of C:\DIR into a new archive.
add_request() {
  local list=() f
  for f in "$c/$1"/*; do list+=("file=$(basename "$f")"); done
  echo "rm -f '$c/$2' && $(saved "add-$1-$3" word=add "archive=C:\\$2" method="$3" \
    count=${#list[@]} bytes=1 "${list[@]}")"
}
add_engine() {  # DIR THREADS
  echo "cd '$c/$1' && HBX_THREADS=$2 exec '$bin/hbxengine' 'C:\\' 'C:\\WORK\\' 'C:\\WORK\\' HB22 > /dev/null"
}
pack() {  # DIR ARCHIVE METHOD: makes the archive once
  sh -c "$(add_request "$1" "$2" "$3") && $(add_engine "$1" "$cores")"
}
extract_request() {  # ARCHIVE TARGET
  saved "extract-$1" word=extract "archive=C:\\$1" "target=C:\\$2\\" ask=0 "offsets-of=$c/$1"
}
row() { "$bin/paired" --rounds "$rounds" "$@"; }
median_of() { awk '{ for (i = 2; i <= NF; i++) if ($i == "s") { print $(i - 1); exit } }'; }

printf '%-44s %10s %10s  %-17s  %10s %10s\n' "work (ours / peer)" "ours" "peer" \
  "peer/ours" "ours peak" "peer peak"

# ---- Extract and test -------------------------------------------------------------------
pack EIGHT EIGHT.HBX n
row --setup "rm -rf '$c/OUT' && mkdir '$c/OUT' && rm -f $(cd "$c/EIGHT" && for f in $eight; do printf "'%s' " "$root/peer/gz/$f"; done) && $(extract_request EIGHT.HBX OUT)" \
  "extract 8 files, empty dir / libdeflate -d" "$engine" \
  "libdeflate-gzip -d -k '$root'/peer/gz/*.gz"
row --setup "$(extract_request EIGHT.HBX OUT)" \
  "extract 8 files over them / libdeflate -d -f" "$engine" \
  "libdeflate-gzip -d -k -f '$root'/peer/gz/*.gz"
row --setup "$(saved test-EIGHT word=test "archive=C:\\EIGHT.HBX" "offsets-of=$c/EIGHT.HBX")" \
  "test 8 files / libdeflate -t" "$engine" "libdeflate-gzip -t '$root'/peer/gz/*.gz"

# ---- One file of one byte: what a run costs whatever its work ----------------------------
mkdir -p "$c/ONE" "$root/peer/one"
printf x > "$c/ONE/ONE"
printf x > "$root/peer/one/one"
row --setup "$(add_request ONE ONE.HBX n) && rm -f '$root/peer/one/one.gz'" \
  "add one 1-byte file, Normal / libdeflate -6" "$(add_engine ONE 1)" \
  "libdeflate-gzip -6 -k '$root/peer/one/one'"
pack ONE ONE.HBX n
row --setup "rm -rf '$c/OUT' '$root/peer/one/one' && mkdir '$c/OUT' && $(extract_request ONE.HBX OUT)" \
  "extract one 1-byte file / libdeflate -d" "$engine" \
  "libdeflate-gzip -d -k '$root/peer/one/one.gz'"
row --setup "$(saved test-ONE word=test "archive=C:\\ONE.HBX" "offsets-of=$c/ONE.HBX")" \
  "test one 1-byte file / libdeflate -t" "$engine" "libdeflate-gzip -t '$root/peer/one/one.gz'"

declare -A extract_seconds add_seconds
counts=${HBX_BENCH_COUNTS:-1000 2000 4000 16000}
for count in $counts; do
  make_small "$count"
  pack "S$count" "S$count.HBX" n
  line=$(row --setup "rm -rf '$c/OUT' '$root/peer/out' && mkdir '$c/OUT' '$root/peer/out' && $(extract_request "S$count.HBX" OUT)" \
    "extract $count small files / unzip" "$engine" \
    "unzip -q '$root/peer/small$count.zip' -d '$root/peer/out'")
  echo "$line"
  extract_seconds[$count]=$(median_of <<< "$line")
  if [ "$count" = 2000 ]; then
    row --setup "rm -rf '$c/OUT' '$root/peer/out' && mkdir '$c/OUT' '$root/peer/out' && $(extract_request "S$count.HBX" OUT)" \
      "extract $count small files / tar -xzf" "$engine" \
      "tar -xzf '$root/peer/small$count.tgz' -C '$root/peer/out'"
  fi
  line=$(row --setup "$(add_request "S$count" ADD.HBX n) && rm -f '$root/peer/a.zip'" \
    "add $count small files, Normal / zip" "$(add_engine "S$count" "$cores")" \
    "cd '$c' && zip -q -r '$root/peer/a.zip' 'S$count'")
  echo "$line"
  add_seconds[$count]=$(median_of <<< "$line")
  rm -rf "$c/S$count" "$c/OUT" "$root/peer/out"
done
for what in extract add; do
  declare -n seconds=${what}_seconds
  for step in "1000 4000" "4000 16000"; do
    read -r from to <<< "$step"
    [ -n "${seconds[$from]:-}" ] && [ -n "${seconds[$to]:-}" ] || continue
    awk -v w="$what" -v f="$from" -v t="$to" -v a="${seconds[$from]}" -v b="${seconds[$to]}" \
      'BEGIN { printf "growth of the %s of small files, %d -> %d files: %.1f x (linear: %.1f)\n", w, f, t, b / a, t / f }'
  done
done

# ---- Add -------------------------------------------------------------------------------
add_row() {  # METHOD THREADS LABEL PEER
  row --setup "$(add_request EIGHT ADD.HBX "$1") && rm -f '$root'/peer/add/*.gz '$root'/peer/add/*.zst '$root'/peer/all.zst" \
    "$3" "$(add_engine EIGHT "$2")" "$4"
}
add_row n 1 "add 8 files, Normal, 1 thread / libdeflate -6" \
  "libdeflate-gzip -6 -k '$root'/peer/add/*"
add_row f 1 "add 8 files, Fast, 1 thread / libdeflate -1" \
  "libdeflate-gzip -1 -k '$root'/peer/add/*"
add_row s 1 "add 8 files, SuperFast, 1 thread / zstd -1" \
  "zstd -q -1 -k '$root'/peer/add/*"
add_row m 1 "add 8 files, Max, 1 thread / gzip -9" "gzip -9 -k '$root'/peer/add/*"
add_row m 1 "add 8 files, Max, 1 thread / libdeflate -12" \
  "libdeflate-gzip -12 -k '$root'/peer/add/*"
for method in n s m; do
  row --setup "$(add_request EIGHT ADD.HBX $method)" \
    "add 8 files, method $method, $threads threads / 1 thread" "$(add_engine EIGHT "$threads")" \
    "$(add_engine EIGHT 1)"
done
add_row n "$threads" "add 8 files, Normal, $threads threads / zstd -3 -T$threads" \
  "cat '$root'/peer/add/* | zstd -q -3 -T$threads > '$root/peer/all.zst'"
