#!/usr/bin/env bash
# A large generated extract with lines longer than 255 characters, converted
# by the real program line by line (pinned to one CPU) and on threads: the
# same outputs, the same one line on standard error with the count of the
# lines cut, and in CSV the cut place ending at its last whole character
# (82 three-byte characters of the 248 bytes the line leaves the value).
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
work=$(mktemp -d /tmp/talmo-cut-lines-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$gen" igi 3000000 7 > "$work/gen.ged"
# Every 50th place becomes 100 x U+738B (300 bytes), every 70th note 300
# letters: the count of both is what the program must report.
cut=$(/usr/bin/python3 - "$work/gen.ged" "$work/GEN.GED" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
places = notes = 0
for i, line in enumerate(lines):
    if line.startswith(b"2 PLAC "):
        places += 1
        if places % 50 == 0:
            lines[i] = b"2 PLAC " + "\u738b".encode() * 100
    elif line.startswith(b"1 NOTE "):
        notes += 1
        if notes % 70 == 0:
            lines[i] = b"1 NOTE " + b"n" * 300
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
print(sum(1 for line in lines if len(line) > 255))
PY
)
[ "$cut" -gt 100 ] || { echo "only $cut long lines were made"; exit 1; }
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/TALMO.CFG" 1

threads=$(nproc)
for type in 4 6; do
  for walk in one all; do
    dir="$work/T$type-$walk"
    mkdir "$dir"
    cp "$work/GEN.GED" "$dir/"
    pin=()
    [ "$walk" = one ] && pin=(taskset -c 0)
    (cd "$dir" && TALMO_DRIVE_A="$dir" timeout 300 "${pin[@]}" "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" "T=$type" \
      E=UTF-8 </dev/null >/dev/null 2>"$dir/err") || { echo "talmo T=$type ($walk) failed:"; cat "$dir/err"; exit 1; }
    grep -qx "GEN.GED: $cut lines longer than 255 characters were cut" "$dir/err" ||
      { echo "T=$type ($walk): no count of $cut cut lines:"; cat "$dir/err"; exit 1; }
    [ "$(grep -c 'were cut' "$dir/err")" = 1 ] || { echo "T=$type ($walk): the count is not told once"; exit 1; }
  done
  one=$(ls "$work/T$type-one"/GEN.* | grep -v GED)
  all=$(ls "$work/T$type-all"/GEN.* | grep -v GED)
  cmp "$one" "$all" || { echo "T=$type: the threaded output differs from the line-by-line one"; exit 1; }
done
[ "$threads" -gt 1 ] || echo "one processor only: both runs were line by line"

/usr/bin/python3 - "$work/T6-one/GEN.CSV" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))
place = rows[0].index("Event place")
cut = [row[place] for row in rows[1:] if "\u738b" in row[place]]
assert cut, "no cut place"
bad = [p for p in cut if p != "\u738b" * 82]
assert not bad, f"{len(bad)} cut places are not 82 whole characters: {bad[0]!r}"
print(f"{len(cut)} cut places end at their last whole character")
PY
