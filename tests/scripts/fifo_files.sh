#!/usr/bin/env bash
# FIFOs where the program expects plain files. Opening one would wait for a
# reader or writer that never comes; the program refuses it at once with
# "File access denied", naming it on standard error, and leaves it in place.
# A FIFO among the input files is passed over with a note.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
work=$(mktemp -d /tmp/talmo-fifo-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() {  # DIRECTORY PARAMETERS...: status in $status, output in out.txt and err.txt
  local dir=$1
  shift
  status=0
  (cd "$dir" && TALMO_DRIVE_A="$dir" timeout 20 "$TALMO_BINARY" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt") ||
    status=$?
  [ "$status" -ne 124 ] || fail "$dir: the run hung"
}
expect_refused() {  # WHAT NAME
  [ "$status" -eq 5 ] || fail "$1: status $status, want 5"
  printf 'File access denied\n\n' | cmp -s - "$work/out.txt" || fail "$1: standard output: $(cat "$work/out.txt")"
  grep -q "$2" "$work/err.txt" || fail "$1: standard error does not name $2: $(cat "$work/err.txt")"
}

# The output file is a FIFO.
mkdir "$work/output"
cp "$TALMO_SOURCE_DIR/samples/SMITH.GED" "$work/output/A.GED"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/output/T.CFG" 4
mkfifo "$work/output/A.TXT"
run "$work/output" /GO C=T.CFG
expect_refused "FIFO output" "A.TXT"
[ -p "$work/output/A.TXT" ] || fail "the output FIFO was replaced"

# The configuration file named on the command line is a FIFO.
mkdir "$work/config"
mkfifo "$work/config/NEW.CFG"
run "$work/config" /GO C=NEW.CFG
expect_refused "FIFO configuration" "NEW.CFG"
[ -p "$work/config/NEW.CFG" ] || fail "the configuration FIFO was replaced"

# A FIFO matches the input mask: it is named and passed over, the other
# file is converted, and nothing is written for the FIFO.
mkdir "$work/input"
cp "$TALMO_SOURCE_DIR/samples/SMITH.GED" "$work/input/"
mkfifo "$work/input/PIPE.GED"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/input/T.CFG" 4
run "$work/input" /GO C=T.CFG
[ "$status" -eq 0 ] || fail "FIFO input: status $status: $(cat "$work/out.txt" "$work/err.txt")"
grep -q "^PIPE.GED skipped: not a regular file$" "$work/err.txt" || fail "FIFO input: no note: $(cat "$work/err.txt")"
[ -s "$work/input/SMITH.TXT" ] || fail "FIFO input: SMITH.GED was not converted"
[ ! -e "$work/input/PIPE.TXT" ] || fail "FIFO input: an output was made for the FIFO"
echo "FIFOs refused without waiting"
