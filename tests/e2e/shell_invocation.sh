#!/usr/bin/env bash
# hbx with wrong arguments: an empty line and the message on standard output, exit code 1,
# nothing written.
set -u
hbx=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
expected=$'\nUngültiger Aufruf des Programms... CRASH ! :('
fail=0
check() {
  local what=$1; shift
  local out code
  out=$(HBX_CONSOLE=headless "$hbx" "$@" 2>/dev/null); code=$?
  if [ "$code" != 1 ] || [ "$out" != "$expected" ]; then
    echo "FAIL ($what): exit $code, output: $(printf %q "$out")"; fail=1
  fi
}
check "no arguments"
check "three arguments" 'C:\' 'C:\W\' 'C:\P\'
check "five arguments" 'C:\' 'C:\W\' 'C:\P\' HB22 extra
check "wrong token" 'C:\' 'C:\W\' 'C:\P\' HB23
if [ -n "$(ls -A "$dir")" ]; then echo "FAIL: files written: $(ls -A "$dir")"; fail=1; fi
exit $fail
