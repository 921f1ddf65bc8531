#!/usr/bin/env bash
# Counts the instructions per input byte of the one-core /GO pass with
# callgrind, per kind and output type: a generated extract of SIZE bytes
# (default 5 MB), the default settings, the run pinned to one CPU so that
# the file is converted line by line. The count is the whole process's
# (start-up included, about 0.15 per byte at 5 MB), and does not move with
# the machine's load as timings do.
#
#   bench/instructions.sh [TALMO] [KINDS] [TYPES] [SIZE_BYTES]
#       TALMO  default build-release/talmo; talmo_gen is taken from beside it
#       KINDS  default "igi ssdi";  TYPES  default "1 2 3 4 5"
#   CPU=N  the CPU to pin to (default 11)
#
# Prints one line per kind and type; the profiles stay in bench/out/instructions/
# for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."
talmo=$(realpath "${1:-build-release/talmo}")
kinds=${2:-"igi ssdi"}
types=${3:-"1 2 3 4 5"}
size=${4:-5000000}
cpu=${CPU:-11}
gen=$(dirname "$talmo")/talmo_gen
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
work=$PWD/bench/out/instructions
rm -rf "$work"
mkdir -p "$work"
for kind in $kinds; do
  "$gen" "$kind" "$size" 1 > "$work/$kind.ged"
  for type in $types; do
    dir=$work/$kind$type
    mkdir -p "$dir"
    cp "$work/$kind.ged" "$dir/IN.GED"
    python3 tools/make_config.py "$dir/TALMO.CFG" "$type"
    TALMO_DRIVE_A=$dir taskset -c "$cpu" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$kind$type" \
      "$talmo" /GO "C=$dir/TALMO.CFG" > /dev/null 2> "$work/valgrind.$kind$type"
    instructions=$(grep -E '^(summary|totals):' "$work/callgrind.$kind$type" | head -1 | awk '{print $2}')
    bytes=$(stat -c %s "$dir/IN.GED")
    awk -v k="$kind" -v t="$type" -v i="$instructions" -v b="$bytes" \
      'BEGIN { printf "%s type %s: %.2f instructions per byte (%d instructions, %d bytes)\n", k, t, i / b, i, b }'
    rm -f "$dir"/IN.*
  done
done
