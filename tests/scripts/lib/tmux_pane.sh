# Sourced by the scripts that drive the real program in a tmux pane: a
# tmux server of the script's own on socket `$socket` (set it before
# sourcing), a temporary `$work` folder, both gone at the exit, and the
# helpers to send keys to the pane `$pane` and look at it, and to start
# talmo in a fresh pane. Without tmux the script is skipped.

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
# Sends keys by tmux's names (Enter, F5, Escape) or as words; raw sends
# text as typed, byte for byte.
keys() { tm send-keys -t "$pane" "$@"; }
raw() { tm send-keys -t "$pane" -l "$1"; }

# For the scripts that run talmo ($talmo, $samples and $make_config set):
# a folder $work/$1 that is drive A: with the two samples and the default
# settings (dBase output). Prints the folder.
fresh_drive() {
  local dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$samples/SMITH.GED" "$samples/KOWALSKI.GED" "$dir/"
  python3 "$make_config" "$dir/TALMO.CFG" 1
  echo "$dir"
}
# A fresh pane named $1 and a number, and talmo started in its shell on
# drive $2, with the environment $3 and the parameters after it; the shell
# prints the status when talmo ends.
sessions=0
talmo_in_new_pane() {
  local name=$1 dir=$2 env=$3
  shift 3
  sessions=$((sessions + 1))
  new_pane "$name$sessions"
  tm send-keys -t "$pane" "PS1='\$ '; cd '$dir' && $env TALMO_DRIVE_A='$dir' '$talmo' C=A:TALMO.CFG $*; echo talmo-status=\$?" Enter
}
