#!/usr/bin/env bash
# Whole-process time of hbxengine "add" of every file of a directory into a new archive on a
# temporary drive C:, for each method, on one thread and on all of them (HBX_THREADS).
#
#   engine/tools/time_add.sh BINDIR FILEDIR [THREADS]
#
# BINDIR holds hbxengine and hbxrequest (a Release build for meaningful figures); FILEDIR the
# files to pack (for example the unpacked corpus). Prints wall and user seconds, the archive
# size and a digest of it (the same on one thread and on many).
set -euo pipefail
bin=$(realpath "$1")
files=$(realpath "$2")
all=${3:-$(nproc)}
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
for method in s f l n m; do
  for threads in 1 "$all"; do
    rm -f ARCHIV.HBX
    "$bin/hbxrequest" "WORK/rqstfHBX.&&&" word=add 'archive=C:\ARCHIV.HBX' method="$method" \
      count=${#list[@]} bytes="$bytes" "${list[@]}"
    /usr/bin/time -f '%e %U' -o "$root/time" env HBX_THREADS="$threads" \
      "$bin/hbxengine" 'C:\' 'C:\WORK\' 'C:\WORK\' HB22
    read -r wall user < "$root/time"
    printf 'method %s  threads %-3s  wall %6.2f s  user %6.2f s  %5.1f MB/s  archive %s bytes  md5 %s\n' \
      "$method" "$threads" "$wall" "$user" "$(echo "$bytes / $wall / 1000000" | bc -l)" \
      "$(stat -c %s ARCHIV.HBX)" "$(md5sum < ARCHIV.HBX | cut -c1-12)"
  done
done
