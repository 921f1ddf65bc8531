# Sourced by the scripts that drive the real program in a tmux pane: a
# tmux server of the script's own on socket `$socket` (set it before
# sourcing), a temporary `$work` folder, both gone at the exit, and the
# helpers to look at the pane `$pane`. Without tmux the script is skipped.

if ! command -v tmux >/dev/null; then
  echo "skipped: tmux is not installed"
  exit 0
fi

work=$(mktemp -d)
tm() { tmux -L "$socket" -u -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

pane=""
fail() {
  echo "FAIL: $*"
  if [ -n "$pane" ]; then
    echo "--- pane:"
    tm capture-pane -p -t "$pane" 2>/dev/null || true
  fi
  exit 1
}
screen_text() { tm capture-pane -p -t "$pane"; }
# Waits up to $2 tenths of a second (default 150: a loaded machine or a
# sanitizer build is slow) for a line matching the pattern (grep -E).
wait_for() {
  local tenths=${2:-150}
  for _ in $(seq "$tenths"); do
    screen_text | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  fail "never saw: $1"
}
row() { screen_text | sed -n "$1p"; }
# A fresh 80x25 pane named $1 running a plain bash, which becomes `$pane`.
# The new session is made before the old one is killed: killing the last
# session ends the server, and a command sent while it ends fails with
# "server exited unexpectedly".
new_pane() {
  local previous=$pane
  pane=$1
  tm new-session -d -x 80 -y 25 -s "$pane" -e LANG=C.UTF-8 "bash --norc --noprofile"
  [ -z "$previous" ] || tm kill-session -t "$previous"
}
