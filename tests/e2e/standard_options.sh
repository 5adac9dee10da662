#!/usr/bin/env bash
# --help and --version of every program: the answer on standard output, exit code 0, nothing
# on standard error and nothing written; a self-extractor answers them instead of unpacking.
# Other calls keep their own answers.
#   standard_options.sh BIN VERSION   (BIN holds the programs and hbxtestarchive)
set -u
bin=$(cd "$1" && pwd) version=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-options.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail=0
failed() { echo "FAIL: $*"; fail=1; }

# A sandbox, so that a program that starts after all stays inside it and fails at once.
mkdir -p "$root/c/RUN" "$root/c/IN"
printf 'C: %s\n' "$root/c" > "$root/drives"
export HOME="$root" XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state"
export HBX_DRIVES="$root/drives" HBX_MACHINE="$root/machine" HBX_CONSOLE=headless
export HBX_VGA=headless HBX_KEYS=""

# A self-extractor as the shell makes it: the stub, then an archive of one file.
printf 'Inhalt\r\n' > "$root/BRIEF.TXT"
"$bin/hbxtestarchive" "$root/archive.hbx" n "$root/BRIEF.TXT" || failed "no archive"
cat "$bin/XSTUB.OVL" "$root/archive.hbx" > "$root/c/IN/DATEN.EXE"
chmod +x "$root/c/IN/DATEN.EXE"

# run PROGRAM ARGS...: runs it in the empty directory RUN; sets $code, $out, $err.
run() {
  local program=$1; shift
  out=$(cd "$root/c/RUN" && "$program" "$@" 2>"$root/err"); code=$?
  err=$(cat "$root/err")
}

# The standard options of each program: NAME as it names itself, and how to start it.
programs=(
  "hbxrun         $bin/hbxrun"
  "hbx            $bin/hbx"
  "hbxengine      $bin/hbxengine"
  "hbxcli         $bin/hbxcli"
  "hbxinfo        $bin/hbxinfo"
  "XSTUB.OVL      $bin/XSTUB.OVL"
  "DATEN.EXE      $root/c/IN/DATEN.EXE"
  "hbxrequest     $bin/hbxrequest"
  "hbxtestarchive $bin/hbxtestarchive"
)
for row in "${programs[@]}"; do
  read -r name program <<<"$row"
  run "$program" --version
  [ "$code" = 0 ] || failed "$name --version: exit $code"
  [ "$out" = "$name (Hyperbale) $version" ] || failed "$name --version: $(printf %q "$out")"
  [ -z "$err" ] || failed "$name --version: standard error $(printf %q "$err")"

  run "$program" --help
  first=$(head -n 1 <<<"$out")
  [ "$code" = 0 ] || failed "$name --help: exit $code"
  [[ $first == "Usage: $name" || $first == "Usage: $name "* ]] || failed "$name --help: $first"
  grep -qxF "       $name --help | --version" <<<"$out" || failed "$name --help: no line for the options"
  grep -qF "  --version  show the version and exit" <<<"$out" || failed "$name --help: options not explained"
  [ "$(wc -l <<<"$out")" -ge 6 ] || failed "$name --help: only $(wc -l <<<"$out") lines"
  long=$(awk 'length($0) > 79' <<<"$out")
  [ -z "$long" ] || failed "$name --help: lines wider than 79 columns: $long"
  [ -z "$err" ] || failed "$name --help: standard error $(printf %q "$err")"
done
(cd "$root/c/RUN" && "$bin/hbxrun" --help >/dev/full 2>/dev/null)
[ $? = 1 ] || failed "hbxrun --help >/dev/full: exit code not 1"
written=$(cd "$root" && find c config state machine 2>/dev/null | grep -vxE 'c|c/RUN|c/IN|c/IN/DATEN.EXE')
[ -z "$written" ] || failed "files written: $written"

# Without an option the self-extractor does unpack (so it was the option that stopped it).
HBX_KEYS="Enter Enter" run "$root/c/IN/DATEN.EXE" 'C:\RUN'
cmp -s "$root/BRIEF.TXT" "$root/c/RUN/BRIEF.TXT" || failed "DATEN.EXE C:\\RUN did not unpack"

# Other calls keep their answers: an option with a further argument, or an unknown option.
# answer CODE OUTPUT PROGRAM ARGS...: PROGRAM ARGS ends with CODE and writes OUTPUT.
answer() {
  local expected_code=$1 expected_out=$2; shift 2
  run "$@"
  local what="${1##*/} ${*:2}"
  [ "$code" = "$expected_code" ] || failed "$what: exit $code, expected $expected_code"
  [ "$out" = "$expected_out" ] || failed "$what: output $(printf %q "$out")"
}
shell_refusal=$'\nUngültiger Aufruf des Programms... CRASH ! :('
engine_refusal=$'\nUngültiger Aufruf des Programms!'
answer 1 "$shell_refusal" "$bin/hbx" --help extra
answer 1 "$shell_refusal" "$bin/hbx" --verbose
answer 1 "$engine_refusal" "$bin/hbxengine" --version extra
answer 1 "$engine_refusal" "$bin/hbxengine" -h
answer 2 "" "$bin/hbxrun" --help extra
answer 2 "" "$bin/hbxrequest" --help extra
exit $fail
