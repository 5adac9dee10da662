#!/usr/bin/env bash
# hbxcli as a user runs it, against the peers a user would reach for, on the same files:
#   pack:   hbxcli a -m normal (all cores)   vs  pigz -6   and  zstd -T0 -3
#   unpack: hbxcli x                         vs  libdeflate-gzip -d | tar -x  (a gzip'd tarball)
# Each pair runs in turn for ROUNDS rounds (default 5); the figure is the median of the per-round
# ratios of wall-clock time (ours / peer: below 1 is faster), with their range, and the sizes.
#
#   bench/cli_peers.sh BUILD_DIR [ROUNDS]
#
# The files are those of $HBX_CORPUS (bench/run.sh sets it), else of BUILD_DIR/corpus.
set -euo pipefail
build_dir=$(realpath "${1:?usage: bench/cli_peers.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-5}
hbxcli=$build_dir/bin/hbxcli
files=$(realpath "${HBX_CORPUS:-$build_dir/corpus}")
[ -x "$hbxcli" ] || { echo "cli_peers.sh: no $hbxcli (build it), skipped" >&2; exit 0; }
for peer in pigz zstd libdeflate-gzip tar; do
  command -v "$peer" >/dev/null || { echo "cli_peers.sh: no $peer, skipped" >&2; exit 0; }
done
root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-cli-bench.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/c/corpus"
cp -p "$files"/* "$root/c/corpus/"
printf 'C: %s\n' "$root/c" > "$root/drives"
export HBX_DRIVES="$root/drives"
unset HBX_MACHINE HBX_THREADS HBX_MEMORY
cd "$root/c"
bytes=$(cat corpus/* | wc -c)

# seconds COMMAND...: the wall-clock seconds of one run (its output thrown away).
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }'
}

# compare LABEL "OURS" "PEER" [PREPARE]: ROUNDS rounds of ours then the peer, each after PREPARE.
compare() {
  local label=$1 ours=$2 peer=$3 prepare=${4:-true} ratios=() ours_s peer_s
  for ((round = 0; round < rounds; ++round)); do
    eval "$prepare"; ours_s=$(seconds sh -c "$ours")
    eval "$prepare"; peer_s=$(seconds sh -c "$peer")
    ratios+=("$(awk -v a="$ours_s" -v b="$peer_s" 'BEGIN { printf "%.4f", a / b }') $ours_s $peer_s")
  done
  printf '%s\n' "${ratios[@]}" | sort -n | awk -v label="$label" -v n="$rounds" -v bytes="$bytes" '
    { ratio[NR] = $1; ours[NR] = $2; peer[NR] = $3 }
    END {
      m = int((n + 1) / 2)
      printf "%-44s ratio %.2f (%.2f..%.2f)  ours %.2f s %6.1f MB/s  peer %.2f s %6.1f MB/s\n",
        label, ratio[m], ratio[1], ratio[n], ours[m], bytes / ours[m] / 1e6, peer[m],
        bytes / peer[m] / 1e6
    }'
}

compare "hbxcli a -m normal  vs  pigz -6" \
  "$hbxcli a -q -m normal a.hbx corpus/" "pigz -6 -c corpus/* > a.gz" "rm -f a.hbx a.gz"
compare "hbxcli a -m normal  vs  zstd -T0 -3" \
  "$hbxcli a -q -m normal a.hbx corpus/" "zstd -q -T0 -3 -c corpus/* > a.zst" "rm -f a.hbx a.zst"

"$hbxcli" a -q -m normal a.hbx corpus/
tar -cf corpus.tar corpus
libdeflate-gzip -6 -c corpus.tar > corpus.tar.gz
compare "hbxcli x  vs  libdeflate-gzip -d | tar -x" \
  "$hbxcli x -q a.hbx -o out" "libdeflate-gzip -d -c corpus.tar.gz | tar -x -C out" \
  "rm -rf out; mkdir out"

pigz -6 -c corpus/* > a.gz
zstd -q -T0 -3 -c corpus/* > a.zst
printf 'sizes of %s bytes: hbxcli normal %s, pigz -6 %s, zstd -3 %s, libdeflate-gzip -6 tar %s\n' \
  "$bytes" "$(stat -c %s a.hbx)" "$(stat -c %s a.gz)" "$(stat -c %s a.zst)" \
  "$(stat -c %s corpus.tar.gz)"
