#!/bin/sh
# The password and the work files of hbxrun, checked from the outside in a real terminal (tmux):
# the shell and the engine are not dumpable while they run (their /proc entries belong to root,
# not to the user running them); a password left in the request file by a run killed with
# SIGKILL is gone at the next start; a request file that is a symbolic link stops the launcher
# and leaves the link's target alone; a work directory others could write into is emptied.
# Run as root, the programs run as the user nobody, so that root's ownership tells. Skipped
# (exit 77) without tmux, or as root without setpriv or a build nobody can run.
bin=$(cd "$1" 2>/dev/null && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
[ -x "$bin/hbxrun" ] || { echo "no launcher in $1"; exit 1; }

as_user=
user_id=$(id -u)
if [ "$user_id" = 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "no setpriv to run as nobody: skipped"; exit 77; }
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  user_id=65534
  $as_user test -x "$bin/hbxrun" || { echo "nobody cannot run $bin/hbxrun: skipped"; exit 77; }
fi
. "$(dirname "$0")/../kit/tmux.sh"

tmp=$(mktemp -d) || exit 1
trap 'tm_end; rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/c/START"
printf 'eins\r\n' > "$tmp/c/START/EINS.TXT"
printf 'C: %s\n' "$tmp/c" > "$tmp/drives"
(cd "$tmp/c/START" && HBX_DRIVES="$tmp/drives" "$bin/hbxcli" a DEMO.HBX EINS.TXT >/dev/null) ||
  { echo "hbxcli could not make DEMO.HBX"; exit 1; }
chmod 755 "$tmp"
[ "$(id -u)" = 0 ] && chown -R 65534:65534 "$tmp"
work="$tmp/c/state/hyperbale/work"

fail() { echo "$1"; tm capture-pane -p; exit 1; }

start() {
  tm_start -x 80 -y 25 \
    "$as_user env HOME='$tmp' XDG_CONFIG_HOME='$tmp/c/config' XDG_STATE_HOME='$tmp/c/state' \
     HBX_DRIVES='$tmp/drives' TERM=xterm '$bin/hbxrun' '$tmp/c/START' 2>'$tmp/stderr'; \
     echo RUN-EXIT=\$?; sleep 30" ||
    exit 1
}

# The process of hbxrun, and the one it runs now (the shell or the engine).
launcher_pid() { pgrep -P "$(tm display -p '#{pane_pid}')"; }
child_pid() { pgrep -P "$(launcher_pid)"; }

# A process made non-dumpable has its /proc entries owned by root.
expect_private() {
  [ "$(stat -c %u "/proc/$1/status")" = 0 ] || fail "$2 is dumpable"
  [ "$(stat -c %u "/proc/$(launcher_pid)/status")" = "$user_id" ] ||
    fail "the check cannot tell: hbxrun's /proc entry is not its user's"
}

# Record 5 of the request file, as text (its length byte first).
password_record() {
  dd if="$(ls "$work"/[Rr][Qq][Ss][Tt][Ff][Hh][Bb][Xx].*)" bs=80 skip=5 count=1 2>/dev/null |
    tr -d '\000'
}

start
expect_screen "Verzeichnisinhalt"
expect_private "$(child_pid)" "the shell"
tm send-keys M-o; sleep 0.4; tm send-keys w
expect_screen "Passwort setzen"
tm send-keys geheim Enter; sleep 0.4
tm send-keys Home; sleep 0.3; tm send-keys IC
expect_screen "Archivinhalt"
tm send-keys Space; sleep 0.3; tm send-keys F6
expect_screen "Wohin sollen die Dateien"
tm send-keys Enter
expect_screen "Datei EINS.TXT existiert bereits"
engine=$(child_pid)
[ "$(cat "/proc/$engine/comm")" = hbxengine ] || fail "no engine waiting"
expect_private "$engine" "the engine"
password_record | grep -q geheim || fail "the request file never held the password"
kill -9 "$(launcher_pid)" "$engine"
expect_screen "RUN-EXIT=137"

start
expect_screen "Verzeichnisinhalt"
[ -z "$(password_record)" ] || fail "the password came back: $(password_record)"
tm send-keys M-q
expect_screen "RUN-EXIT=0"

# A request file that is a link: refused, its target untouched.
request=$(ls "$work"/[Rr][Qq][Ss][Tt][Ff][Hh][Bb][Xx].*)
printf 'not a request' > "$tmp/target"
chmod 644 "$tmp/target"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$tmp/target"
rm -f "$request"
ln -s "$tmp/target" "$request"
start
expect_screen "RUN-EXIT=1"
grep -q "symbolischer Link" "$tmp/stderr" || fail "no reason given: $(cat "$tmp/stderr")"
[ "$(cat "$tmp/target")" = "not a request" ] || fail "the link's target was written"
[ "$(stat -c %a "$tmp/target")" = 644 ] || fail "the link's target changed its mode"

# A work directory anyone could write into: emptied (the link with it) and made private.
chmod 777 "$work"
start
expect_screen "Verzeichnisinhalt"
[ "$(stat -c %a "$work")" = 700 ] || fail "the work directory is still $(stat -c %a "$work")"
[ ! -L "$request" ] || fail "the link in the work directory was used"
tm send-keys M-q
expect_screen "RUN-EXIT=0"
grep -q "geleert" "$tmp/stderr" || fail "the emptying is not told: $(cat "$tmp/stderr")"
[ "$(cat "$tmp/target")" = "not a request" ] || fail "the link's target was written"
echo "launcher secrets: ok"
