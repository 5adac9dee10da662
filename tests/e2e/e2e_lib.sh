# Shared set-up of the engine's end-to-end tests (sourced): a temporary drive table with a
# fixed drive C:, a removable drive A: holding disk 1, the work directory C:\WORK\ and the
# headless console. Each case calls `fresh`, writes a request and runs `engine`.
set -euo pipefail
bin=$1
[ -x "$bin/hbxengine" ] && [ -x "$bin/hbxrequest" ] || { echo "no programs in $bin"; exit 1; }
root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-e2e.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0

fresh() {
  rm -rf "$root/c" "$root/a" "$root/screen"
  mkdir -p "$root/c/WORK" "$root/a/1"
  printf 'C: %s\nA: %s removable capacity=%s\n' "$root/c" "$root/a" "${1:-1457664}" \
    > "$root/drives"
  export HBX_DRIVES="$root/drives" HBX_MACHINE="$root/machine" HBX_CONSOLE=headless
  export HBX_SCREEN="$root/screen"
  rm -f "$root/machine"
  unset HBX_KEYS
  cd "$root/c"
}

request() { "$bin/hbxrequest" "$root/c/WORK/rqstfHBX.&&&" "$@"; }

# Runs the engine with the usual four arguments (or the ones given); sets $status and $out.
engine() {
  local args=("$@")
  [ ${#args[@]} -gt 0 ] || args=('C:\' 'C:\WORK\' 'C:\WORK\' HB22)
  set +e
  out=$("$bin/hbxengine" "${args[@]}" 2>"$root/stderr")
  status=$?
  set -e
}

# Screen dump number N (1-based) of the last run, as 25 lines.
dump() { awk -v n="$1" 'BEGIN { RS = "\f\n" } NR == n { printf "%s", $0 }' "$root/screen"; }
# Line L (1-based) of dump N.
line() { dump "$1" | sed -n "$2p"; }

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
expect_status() { expect_eq "$1: exit code" "$2" "$status"; }
expect_file() { [ -e "$1" ] || fail "missing file $1"; }
expect_no_file() { [ ! -e "$1" ] || fail "unexpected file $1"; }

# The box lines of rows 8 to 12 around a centred text (code page 437 shown as UTF-8).
box_row() {  # text
  local text=$1 len=${#1}
  local start=$((40 - len / 2))
  local left=$((start - 11)) right=$((59 - (start - 11) - len))
  printf '         ║%*s%s%*s║' "$left" '' "$text" "$right" ''
}
expect_box() {  # what, dump number, text
  expect_eq "$1: box top" "         ╔$(printf '═%.0s' $(seq 59))╗" "$(line "$2" 8)"
  expect_eq "$1: box text" "$(box_row "$3")" "$(line "$2" 10)"
  expect_eq "$1: box bottom" "         ╚$(printf '═%.0s' $(seq 59))╝" "$(line "$2" 12)"
}

finish() {
  if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
  echo "all passed"
}
