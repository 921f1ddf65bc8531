#!/usr/bin/env bash
# Started with standard input, output and error closed (as some daemons and
# cron set-ups start programs), the program's notes must not land in the
# output file that would otherwise take descriptor 2: the outputs are the
# same bytes as those of a run with every descriptor open.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
work=$(mktemp -d /tmp/talmo-closed-fds-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Enough records for both notes: more than a worksheet's 65536 rows and
# more than the Quillmere importer's 32767 record numbers.
"$gen" igi 25000000 7 >"$work/BIG.GED"
mkdir "$work/open" "$work/closed"
cp "$work/BIG.GED" "$work/open/"
cp "$work/BIG.GED" "$work/closed/"

for type in 2 5; do
  for mode in open closed; do
    /usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/$mode/T.CFG" "$type"
  done
  (cd "$work/open" && TALMO_DRIVE_A="$work/open" timeout 120 "$TALMO_BINARY" /GO C=T.CFG </dev/null \
     >"$work/out.txt" 2>"$work/err.txt") || fail "type $type: the run with open descriptors ended $?"
  grep -q . "$work/err.txt" || fail "type $type: no note was written, so this test shows nothing"
  for closing in "<&- 2>&-" "<&- >&- 2>&-"; do
    status=0
    (cd "$work/closed" && eval "TALMO_DRIVE_A=\"$work/closed\" timeout 120 \"$TALMO_BINARY\" /GO C=T.CFG $closing") ||
      status=$?
    [ "$status" -eq 0 ] || fail "type $type, $closing: ended $status"
    for out in "$work"/open/BIG.*; do
      name=$(basename "$out")
      [ "$name" = BIG.GED ] && continue
      cmp "$out" "$work/closed/$name" || fail "type $type, $closing: $name differs from the run with open descriptors"
    done
  done
done
echo "closed descriptors: outputs unchanged"
