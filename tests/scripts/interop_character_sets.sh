#!/usr/bin/env bash
# One extract in each character set (and undeclared ones) converted by the
# real program into every output type, then read back by Python's csv
# module, openpyxl, Python's sqlite3 and the sqlite3 shell: the Unicode
# outputs hold each value as text, composed and trimmed; the classic ones
# keep the extract's bytes. The extracts and their values are the table in
# interop_character_sets.py; one more is converted with E= naming its set.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
table="$TALMO_SOURCE_DIR/tests/scripts/interop_character_sets.py"
work=$(mktemp -d /tmp/talmo-interop-character-sets-XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/extracts"
/usr/bin/python3 "$table" make "$work/extracts"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/TALMO.CFG" 1
for type in 1 2 3 4 5 6 7 8; do
  dir="$work/T$type"
  mkdir "$dir"
  cp "$work"/extracts/*.GED "$dir/"
  (cd "$dir" && TALMO_DRIVE_A="$dir" timeout 120 "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" "T=$type" </dev/null \
    >/dev/null 2>"$work/T$type.log") || { echo "talmo T=$type failed:"; cat "$work/T$type.log"; exit 1; }
done
# E= over a file whose header names another set.
mkdir "$work/E6"
cp "$work"/extracts/E/*.GED "$work/E6/"
(cd "$work/E6" && TALMO_DRIVE_A="$work/E6" timeout 120 "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" T=6 "E=windows 1252" \
  </dev/null >/dev/null 2>"$work/E6.log") || { echo "talmo E= failed:"; cat "$work/E6.log"; exit 1; }
/usr/bin/python3 "$table" check "$work"
