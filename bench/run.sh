#!/usr/bin/env bash
# Runs every benchmark there is: each build/bin/bench_* program, then each
# other executable bench/*.sh (given BUILD_DIR). The corpus files are unpacked
# into BUILD_DIR/corpus first; benchmark programs find them through HBX_CORPUS.
# Extra arguments go to the bench_* programs (e.g. --benchmark_filter=dickens).
set -euo pipefail
build_dir=$(cd "${1:?usage: bench/run.sh BUILD_DIR [benchmark options]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
# The corpus lies in shared/ beside the checkout.
corpus_source=${HBX_CORPUS_SOURCE:-$here/../../shared/corpus/silesia}

export HBX_CORPUS="$build_dir/corpus"
mkdir -p "$HBX_CORPUS"
for packed in "$corpus_source"/*.bz2; do
  [ -e "$packed" ] || { echo "no corpus files in $corpus_source (set HBX_CORPUS_SOURCE)" >&2; exit 1; }
  unpacked="$HBX_CORPUS/$(basename "$packed" .bz2)"
  [ -s "$unpacked" ] || bunzip2 -c "$packed" > "$unpacked"
done

for program in "$build_dir"/bin/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
[ -x "$build_dir/bin/compare" ] && { echo "== compare"; "$build_dir/bin/compare" "$HBX_CORPUS"/*; }
for script in "$here"/*.sh; do
  if [ "$script" = "$here/run.sh" ] || [ ! -x "$script" ]; then continue; fi
  echo "== $(basename "$script")"
  "$script" "$build_dir"
done
