#!/usr/bin/env bash
# cmake --install (what make install runs) into a temporary DESTDIR under another prefix than
# the default: exactly the programs, the data files and the manual pages are installed, each
# where it belongs; the installed programs answer --version; the installed launcher, run once,
# copies the installed HBX.HLP and XSTUB.OVL into the user's program directory.
#   install_test.sh BUILD_DIR VERSION BINDIR DATADIR MANDIR   (the last three relative)
set -u
build=$1 version=$2 bindir=$3 datadir=$4 mandir=$5
root=$(mktemp -d "${TMPDIR:-/tmp}/hbx-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail=0
failed() { echo "FAIL: $*"; fail=1; }

prefix=/opt/hyperbale
if ! DESTDIR="$root/stage" cmake --install "$build" --prefix "$prefix" >"$root/install.log"; then
  cat "$root/install.log"
  exit 1
fi
top=$root/stage$prefix

pages=(hbxrun hbx hbxengine hbxcli hbxinfo XSTUB.OVL)
expected=$( {
  for program in hbxrun hbx hbxengine hbxcli hbxinfo; do echo "$bindir/$program"; done
  echo "$datadir/HBX.HLP"
  echo "$datadir/XSTUB.OVL"
  for page in "${pages[@]}"; do echo "$mandir/man1/$page.1"; done
} | sort)
installed=$(cd "$root/stage" && find . -type f -o -type l | sed "s|^\./${prefix#/}/||" | sort)
[ "$installed" = "$expected" ] || failed "installed files:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"

for program in hbxrun hbx hbxengine hbxcli hbxinfo; do
  out=$("$top/$bindir/$program" --version 2>&1)
  [ "$out" = "$program (Hyperbale) $version" ] || failed "installed $program --version: $out"
done
[ -x "$top/$datadir/XSTUB.OVL" ] || failed "XSTUB.OVL not executable"
cmp -s "$build/bin/XSTUB.OVL" "$top/$datadir/XSTUB.OVL" || failed "XSTUB.OVL differs from the build"
cmp -s "$build/data/HBX.HLP" "$top/$datadir/HBX.HLP" || failed "HBX.HLP differs from the build"

# The manual pages carry the version and format without a warning (where groff is installed).
for page in "${pages[@]}"; do
  file="$top/$mandir/man1/$page.1"
  grep -qF "Hyperbale $version" "$file" || failed "$page.1 names no version"
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || failed "$page.1: $warnings"
  fi
done

# The installed launcher on a drive C: that holds the sandbox: the shell quits at once.
home=$root/home
mkdir -p "$home/start"
printf 'C: %s\n' "$root" >"$root/drives"
(cd "$home/start" && env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    HBX_DRIVES="$root/drives" HBX_CONSOLE=headless HBX_KEYS="Alt-Q" HBX_SCREEN="$root/screen" \
    "$top/$bindir/hbxrun" >"$root/out" 2>"$root/err")
code=$?
[ "$code" = 0 ] || failed "installed hbxrun: exit $code: $(cat "$root/err")"
for file in HBX.HLP XSTUB.OVL; do
  cmp -s "$top/$datadir/$file" "$home/config/hyperbale/$file" ||
    failed "the installed launcher did not copy the installed $file"
done

# The installed hbxcli makes a self-extracting program with the installed stub.
(cd "$home/start" && echo text >"$home/start/a.txt" &&
  env HBX_DRIVES="$root/drives" "$top/$bindir/hbxcli" sfx -q auspack.exe a.txt 2>"$root/err")
code=$?
[ "$code" = 0 ] || failed "installed hbxcli sfx: exit $code: $(cat "$root/err")"
cmp -s -n "$(stat -c %s "$top/$datadir/XSTUB.OVL")" "$top/$datadir/XSTUB.OVL" \
  "$home/start/auspack.exe" || failed "the installed hbxcli did not begin its program with the stub"
exit $fail
