#!/usr/bin/env bash
# A UTF-16 extract beside its UTF-8 copy: a generated IGI extract (seed 7)
# written as UTF-8 and as UTF-16 little endian with a byte order mark, each
# converted by `talmo /GO` into the given types: the best of RUNS wall
# times on one CPU (line by line) and on every processor (threads), timed
# by the shell's clock, and, with valgrind, the instructions of the one-CPU
# run on a 5 MB extract. The outputs of both copies are compared byte for
# byte; the script fails when they differ.
#
#   bench/utf16.sh [--build-dir DIR] [--size MB] [--runs N] [--types "1 4 6"] [--cpu N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
size=100
runs=9
types="1 4 5 6"
cpu=${CPU:-11}
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --types) types=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
talmo=$(realpath "$build/talmo")
work=$PWD/bench/out/utf16
rm -rf "$work"
mkdir -p "$work"

# Both copies of one generated text (talmo_gen writes ASCII), each written
# by cp: the page cache gives a file written in small pieces (as iconv
# writes) markedly more slowly than one written in large ones, which would
# be timed as the UTF-16 copy's cost.
copies() {
  "$build/talmo_gen" igi "$1" 7 > "$work/gen8.ged"
  { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/gen8.ged"; } > "$work/gen16.ged"
  cp "$work/gen8.ged" "$work/u8.ged"
  cp "$work/gen16.ged" "$work/u16.ged"
  rm "$work/gen8.ged" "$work/gen16.ged"
}

# Milliseconds of the best of $runs runs of file $1 into type $2; $3 "one" pins to one CPU.
best_ms() {
  local dir=$work/run-$1-$2
  rm -rf "$dir"
  mkdir -p "$dir"
  ln "$work/$1.ged" "$dir/IN.GED"
  python3 tools/make_config.py "$dir/TALMO.CFG" "$2"
  local best=999999 pin=()
  [ "$3" = one ] && pin=(taskset -c "$cpu")
  for _ in $(seq "$runs"); do
    find "$dir" -name 'IN.*' ! -name IN.GED -delete
    local start end
    start=$(date +%s%N)
    TALMO_DRIVE_A=$dir "${pin[@]}" "$talmo" /GO "C=$dir/TALMO.CFG" </dev/null >/dev/null 2>&1
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}

# The outputs of the last runs of both copies, byte for byte.
same_outputs() {
  local out
  for out in "$work/run-u8-$1"/IN.*; do
    [ "$(basename "$out")" = IN.GED ] && continue
    cmp -s "$out" "$work/run-u16-$1/$(basename "$out")" || { echo "type $1: $(basename "$out") differs" >&2; return 1; }
  done
}

copies $((size * 1000000))
echo "UTF-16 beside UTF-8, ${size} MB of text, best of $runs (ms)"
printf '%-5s %10s %10s %6s %10s %10s %6s\n' type "u8 one" "u16 one" ratio "u8 all" "u16 all" ratio
differ=0
for type in $types; do
  a=$(best_ms u8 "$type" one); b=$(best_ms u16 "$type" one)
  c=$(best_ms u8 "$type" all); d=$(best_ms u16 "$type" all)
  awk -v t="$type" -v a="$a" -v b="$b" -v c="$c" -v d="$d" \
    'BEGIN { printf "%-5s %10d %10d %6.2f %10d %10d %6.2f\n", t, a, b, b / a, c, d, d / c }'
  same_outputs "$type" || differ=1
done
[ "$differ" = 0 ] || { echo "the UTF-16 copy's outputs differ from the UTF-8 copy's" >&2; exit 1; }

if command -v valgrind >/dev/null; then
  copies 5000000
  echo "Instructions of the one-CPU run, 5 MB of text"
  for type in $types; do
    line="type $type:"
    for copy in u8 u16; do
      dir=$work/cg-$copy-$type
      mkdir -p "$dir"
      cp "$work/$copy.ged" "$dir/IN.GED"
      python3 tools/make_config.py "$dir/TALMO.CFG" "$type"
      TALMO_DRIVE_A=$dir taskset -c "$cpu" valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind" \
        "$talmo" /GO "C=$dir/TALMO.CFG" >/dev/null 2>&1
      line="$line $copy $(grep -E '^(summary|totals):' "$dir/callgrind" | head -1 | awk '{print $2}')"
    done
    echo "$line" | awk '{ printf "%s %s %s %s %s %s, ratio %.2f\n", $1, $2, $3, $4, $5, $6, $6 / $4 }'
  done
fi
