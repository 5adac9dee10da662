# Screen checks of the tmux tests (sourced). The sourcing script defines tm, its tmux command
# with the server it started.

# Waits until the screen shows the text (up to 10 s); shows the screen when it does not.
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
