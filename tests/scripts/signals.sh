#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGQUIT and SIGHUP in the middle of converting a large
# extract: the program says on standard error which output is not written
# and ends with 128 + the signal number. The earlier file of the output's
# name is left byte for byte as it was, and the file that was being made
# beside it is gone. A signal ignored at the start (nohup) stays ignored.
set -euo pipefail
set -m  # background runs keep SIGINT, as from a terminal
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
work=$(mktemp -d /tmp/talmo-signals-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gen" igi 300000000 3 >"$work/BIG.GED"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/T.CFG" 1

start() {  # starts a run in the background, its pid in $pid; parameters after /GO
  (cd "$work" && exec env TALMO_DRIVE_A="$work" "$TALMO_BINARY" /GO C=T.CFG "$@" </dev/null >"$work/out.txt" \
     2>"$work/err.txt") &
  pid=$!
}
# Waits for the run to end and sets $status. Under job control `wait` also
# returns, with 128 + SIGSTOP, for the stop made by hold_midway when it
# notices that stop late; that is not the end, so it waits again.
wait_end() {
  status=0
  wait "$pid" || status=$?
  local tries=0
  while [ "$status" -eq $((128 + $(kill -l STOP))) ] && [ "$tries" -lt 500 ]; do
    tries=$((tries + 1))
    sleep 0.01
    status=0
    wait "$pid" || status=$?
  done
}
# Waits until the file being made beside the output holds a few
# megabytes, then holds the run still, so the signal surely arrives in the
# middle of the file.
made_size() {
  local f
  for f in "$work"/.BIG.DBF.talmo-*; do
    [ -e "$f" ] && { stat -c %s "$f" 2>/dev/null || echo 0; return; }
  done
  echo 0
}
hold_midway() {
  local waited=0
  while [ "$(made_size)" -lt 4000000 ]; do
    kill -0 "$pid" 2>/dev/null || fail "the run ended before the output grew: $(cat "$work/err.txt")"
    waited=$((waited + 1))
    [ "$waited" -lt 200000 ] || fail "the output never grew"
  done
  kill -STOP "$pid"
}

# An earlier file of the output's name, so that the new one is made under
# a hidden name of its own beside it (where it can be watched growing).
printf 'the earlier table' >"$work/EARLIER.DBF"
cp "$work/EARLIER.DBF" "$work/BIG.DBF"
# The reference: SIGHUP ignored from the start, as under nohup.
(
  trap '' HUP
  start
  hold_midway
  kill -HUP "$pid"
  kill -CONT "$pid"
  wait_end
  [ "$status" -eq 0 ] || fail "with SIGHUP ignored the run ended $status: $(cat "$work/err.txt")"
)
mv "$work/BIG.DBF" "$work/WHOLE.DBF"

for signal in TERM INT QUIT HUP; do
  number=$(kill -l "$signal")
  cp "$work/EARLIER.DBF" "$work/BIG.DBF"
  start
  hold_midway
  kill "-$signal" "$pid"
  kill -CONT "$pid"
  wait_end
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: status $status, want $((128 + number))"
  grep -qx "Stopped by signal $number: A:BIG.DBF is not written" "$work/err.txt" ||
    fail "SIG$signal: standard error: $(cat "$work/err.txt")"
  [ ! -s "$work/out.txt" ] || fail "SIG$signal: standard output: $(cat "$work/out.txt")"
  cmp -s "$work/BIG.DBF" "$work/EARLIER.DBF" || fail "SIG$signal: the earlier BIG.DBF was changed"
  left=$(ls -A "$work" | grep '^\.' || true)
  [ -z "$left" ] || fail "SIG$signal: left beside the output: $left"
done
# A database is built under a hidden name beside its output: SIGQUIT, as
# every other signal, removes it, and leaves no core file of its own.
rm -f "$work/BIG.DB" "$work"/core*
start T=8
waited=0
until [ "$(find "$work" -maxdepth 1 -name '.BIG.DB*' -size +4M | wc -l)" -gt 0 ]; do
  kill -0 "$pid" 2>/dev/null || fail "the database run ended before its temporary grew"
  waited=$((waited + 1))
  [ "$waited" -lt 200000 ] || fail "the database's temporary never grew"
done
kill -QUIT "$pid"
wait_end
[ "$status" -eq $((128 + $(kill -l QUIT))) ] || fail "SIGQUIT on a database run: status $status"
leftover=$(find "$work" -maxdepth 1 -name '.BIG*' -o -maxdepth 1 -name 'core*' | head -1)
[ -z "$leftover" ] || fail "SIGQUIT left $leftover behind"
[ ! -e "$work/BIG.DB" ] || fail "SIGQUIT: a database output was left where there was none"

echo "signals: each run ended with 128 + the signal, named its output as not written and kept the earlier file"
