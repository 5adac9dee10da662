#!/usr/bin/env bash
# Fuzzes every libFuzzer target of BUILD_DIR (built with HBX_FUZZ=ON) for FUZZ_SECONDS seconds
# each (default 600), FUZZ_PARALLEL targets side by side (default 1), starting from the seeds
# and the corpus of earlier runs, then prints a table: executions, coverage (libFuzzer's cov:
# edges, ft: features), the crashes, leaks and timeouts found (an input that runs longer
# than FUZZ_TIMEOUT seconds, default 25, is a timeout). FUZZ_TARGETS limits the run to the
# targets named (blank-separated). Corpora, logs and the inputs of findings (those of earlier
# runs too) stay in BUILD_DIR/fuzz/. The last column is each target's fuzzing time in seconds,
# and the total row sums them. Exit status 1 when this run found anything.
set -uo pipefail
build_dir=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-600}
parallel=${FUZZ_PARALLEL:-1}
timeout=${FUZZ_TIMEOUT:-25}
work="$build_dir/fuzz"

"$build_dir/bin/make_fuzz_seeds" "$work/seeds" || { echo "cannot write the seeds" >&2; exit 1; }
started="$work/started"  # findings newer than this are this run's
touch "$started"

names=()
for program in "$build_dir"/bin/fuzz_*; do
  [ -x "$program" ] || continue
  name=${program##*/fuzz_}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets in $build_dir/bin (configure with -DHBX_FUZZ=ON)"; exit 1; }

fuzz_one() {
  local name=$1
  local corpus="$work/corpus/$name" findings="$work/findings/$name" seed_dirs=()
  mkdir -p "$corpus" "$findings"
  for dir in "$here/seeds/$name" "$work/seeds/$name"; do
    [ -d "$dir" ] && seed_dirs+=("$dir")
  done
  echo "== fuzzing $name for $seconds s"
  "$build_dir/bin/fuzz_$name" "$corpus" "${seed_dirs[@]}" -max_total_time="$seconds" \
    -timeout="$timeout" -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$work/$name.log" 2>&1
}

running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
wait

# The last value of `field` in a log ("cov: 4036", "stat::number_of_executed_units: 9").
last_value() { grep -ao "$2 *[0-9]*" "$1" | grep -o '[0-9]*$' | tail -1; }
count() { find "$work/findings/$1" -name "$2-*" -type f -newer "$started" | wc -l; }

echo
row='%-18s %12s %7s %8s %8s %6s %9s %8s\n'
printf "$row" target executions cov ft crashes leaks timeouts seconds
found=0 all_executions=0 all_seconds=0
for name in "${names[@]}"; do
  log="$work/$name.log"
  crashes=$(( $(count "$name" crash) + $(count "$name" oom) ))
  leaks=$(count "$name" leak)
  timeouts=$(count "$name" timeout)
  [ $((crashes + leaks + timeouts)) -gt 0 ] && found=1
  executions=$(last_value "$log" stat::number_of_executed_units:)
  took=$(last_value "$log" 'runs in')
  all_executions=$((all_executions + ${executions:-0}))
  all_seconds=$((all_seconds + ${took:-0}))
  printf "$row" "$name" "$executions" "$(last_value "$log" 'cov:')" "$(last_value "$log" 'ft:')" \
    "$crashes" "$leaks" "$timeouts" "$took"
done
printf "$row" total "$all_executions" "" "" "" "" "" "$all_seconds"
exit $found
