# The tmux side of the terminal tests (sourced).
#
#   tm_start ARGS...   a new detached session (new-session -d ARGS) on a server of its own
#   tm ARGS...         tmux, on the server of the last start
#   expect_screen TEXT waits until the screen shows TEXT (up to 10 s), else shows it and fails
#   tm_end             ends the server and removes the test's tmux directory
#
# Each test has a private tmux directory, and each start a new server: a session started
# while the previous server is still shutting down (the last session of a server was just
# killed) would meet that dying server and fail. A start that fails anyway, as on a machine
# too loaded for the server to come up in time, is tried again on a fresh server.

tmux_dir=$(mktemp -d "${TMPDIR:-/tmp}/hbx-tmux.XXXXXX") || exit 1
export TMUX_TMPDIR="$tmux_dir"
unset TMUX
tmux_server=0

tm() { tmux -L "s$tmux_server" -f /dev/null "$@"; }

tm_start() {
  tries=0
  while :; do
    tm kill-server 2>/dev/null
    tmux_server=$((tmux_server + 1))
    tm new-session -d "$@" && return 0
    tries=$((tries + 1))
    [ $tries -lt 5 ] || { echo "tmux cannot start"; return 1; }
    sleep 1
  done
}

tm_end() {
  tm kill-server 2>/dev/null
  rm -rf "$tmux_dir"
}

expect_screen() {
  i=0
  while [ $i -lt 100 ]; do
    tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  echo "screen lacks: $1"
  tm capture-pane -p
  exit 1
}
