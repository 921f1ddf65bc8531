#!/usr/bin/env bash
# UTF-16 extracts, as genealogy programs save them: a UTF-8 copy and UTF-16
# copies (both byte orders, with and without a byte order mark, CR LF and
# CR alone) of each character-set extract and each sample, converted by the
# real program into every output type, then read back by Python's csv
# module, openpyxl, Python's sqlite3 and the sqlite3 shell: every UTF-16
# copy gives the UTF-8 copy's rows, and its bytes in the classic outputs.
# The copies are made by interop_utf16.py.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
script="$TALMO_SOURCE_DIR/tests/scripts/interop_utf16.py"
work=$(mktemp -d /tmp/talmo-interop-utf16-XXXXXX)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$script" make "$work/copies"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/TALMO.CFG" 1
for copy in "$work"/copies/*; do
  for type in 1 2 3 4 5 6 7 8; do
    dir="$copy/T$type"
    mkdir "$dir"
    cp "$copy"/*.GED "$dir/"
    (cd "$dir" && TALMO_DRIVE_A="$dir" timeout 120 "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" "T=$type" </dev/null \
      >/dev/null 2>"$dir.log") || { echo "talmo T=$type on $(basename "$copy") failed:"; cat "$dir.log"; exit 1; }
    if grep -q "unknown type" "$dir.log"; then
      echo "$(basename "$copy") T=$type: a kind not told:"; cat "$dir.log"; exit 1
    fi
  done
done
/usr/bin/python3 "$script" check "$work/copies"
