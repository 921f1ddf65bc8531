#!/usr/bin/env bash
# Two runs started together where there is no configuration file yet: each
# creates it, and the other may read it at any moment. Neither may ever see
# a part of it ("Error reading file"); the file left is the whole default
# configuration. 400 pairs, in eight directories at a time.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
work=$(mktemp -d /tmp/talmo-config-race-XXXXXX)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/DEFAULT.CFG" 1

race() {  # DIRECTORY: 50 pairs there; prints a line for each failure
  local dir=$1 a b status
  mkdir "$dir"
  cd "$dir"
  for _ in $(seq 50); do
    rm -f TALMO.CFG
    "$TALMO_BINARY" /GO C=TALMO.CFG </dev/null >a.txt 2>&1 &
    a=$!
    "$TALMO_BINARY" /GO C=TALMO.CFG </dev/null >b.txt 2>&1 &
    b=$!
    # No input file: each ends as an empty pass in batch mode does.
    status=0; wait "$a" || status=$?
    [ "$status" = 66 ] || echo "first run ended $status: $(cat a.txt)"
    status=0; wait "$b" || status=$?
    [ "$status" = 66 ] || echo "second run ended $status: $(cat b.txt)"
    cmp -s TALMO.CFG "$work/DEFAULT.CFG" || echo "TALMO.CFG is not the default configuration"
    [ -z "$(ls -A | grep -v -x -e TALMO.CFG -e a.txt -e b.txt)" ] || echo "left behind: $(ls -A)"
  done
}

export -f race
export TALMO_BINARY work
failures=$(seq 8 | timeout 120 xargs -P 8 -I{} bash -c 'race "$work/{}"' || echo "the races did not end")
if [ -n "$failures" ]; then
  echo "FAIL:"
  echo "$failures" | sort | uniq -c
  exit 1
fi
echo "config race: 400 pairs, every run read a whole file"
