#!/usr/bin/env bash
# Fuzzes every libFuzzer target of BUILD_DIR (built with HBX_FUZZ=ON) for
# FUZZ_SECONDS seconds each (default 600), starting from its seeds, and prints
# the executions and crashes per target. Corpora and crash files stay in
# BUILD_DIR/fuzz/. Exit status 1 when any target crashed.
set -uo pipefail
build_dir=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-600}
work="$build_dir/fuzz"

"$build_dir/bin/make_fuzz_seeds" "$work/seeds" || { echo "cannot write the seeds" >&2; exit 1; }

summary=()
failed=0
for program in "$build_dir"/bin/fuzz_*; do
  [ -x "$program" ] || continue
  name=${program##*/fuzz_}
  corpus="$work/corpus/$name"
  crashes="$work/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  log="$work/$name.log"
  echo "== fuzzing $name for $seconds s"
  seed_dirs=()
  for dir in "$here/seeds/$name" "$work/seeds/$name"; do
    [ -d "$dir" ] && seed_dirs+=("$dir")
  done
  "$program" "$corpus" "${seed_dirs[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$log" 2>&1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$crashes" -type f | wc -l)
  [ "$found" -gt 0 ] && failed=1
  summary+=("$(printf '%-20s %14s executions %6s crashes' "$name" "${runs:-?}" "$found")")
done

echo
for line in "${summary[@]}"; do echo "$line"; done
[ ${#summary[@]} -gt 0 ] || { echo "no fuzz targets in $build_dir/bin (configure with -DHBX_FUZZ=ON)"; exit 1; }
exit $failed
