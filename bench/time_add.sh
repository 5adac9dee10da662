#!/usr/bin/env bash
# Whole-process time of hbxengine "add" of every corpus file into a new archive on a
# temporary drive C:, for each method, on one thread and on all of them (HBX_THREADS).
#
#   bench/time_add.sh BUILD_DIR [THREADS]
#
# BUILD_DIR/bin holds hbxengine and hbxrequest (a Release build for meaningful figures); the
# files packed are those of $HBX_CORPUS (bench/run.sh sets it), else of BUILD_DIR/corpus.
# Prints wall and user seconds, the archive size and a digest of it (the same on one thread
# and on many).
set -euo pipefail
build_dir=$(realpath "${1:?usage: bench/time_add.sh BUILD_DIR [THREADS]}")
bin=$build_dir/bin
files=$(realpath "${HBX_CORPUS:-$build_dir/corpus}")
all=${2:-$(nproc)}
for program in hbxengine hbxrequest; do
  [ -x "$bin/$program" ] || { echo "time_add.sh: no $bin/$program (build it), skipped" >&2; exit 0; }
done
root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-time.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/c/WORK"
cp -p "$files"/* "$root/c/"
printf 'C: %s\n' "$root/c" > "$root/drives"
export HBX_DRIVES="$root/drives" HBX_CONSOLE=headless
unset HBX_SCREEN HBX_MACHINE
cd "$root/c"
list=()
bytes=0
for f in *; do
  [ -f "$f" ] || continue
  list+=("file=$f")
  bytes=$((bytes + $(stat -c %s "$f")))
done
TIMEFORMAT='%R %U'
for method in s f l n m; do
  for threads in 1 "$all"; do
    rm -f ARCHIV.HBX
    "$bin/hbxrequest" "WORK/rqstfHBX.&&&" word=add 'archive=C:\ARCHIV.HBX' method="$method" \
      count=${#list[@]} bytes="$bytes" "${list[@]}"
    timing=$( { time HBX_THREADS="$threads" "$bin/hbxengine" 'C:\' 'C:\WORK\' 'C:\WORK\' HB22 \
      > /dev/null 2>&1; } 2>&1 )
    read -r wall user <<< "$timing"
    printf 'method %s  threads %-3s  wall %6.2f s  user %6.2f s  %5.1f MB/s  archive %s bytes  md5 %s\n' \
      "$method" "$threads" "$wall" "$user" "$(awk -v b="$bytes" -v s="$wall" 'BEGIN { print b / s / 1e6 }')" \
      "$(stat -c %s ARCHIV.HBX)" "$(md5sum < ARCHIV.HBX | cut -c1-12)"
  done
done
