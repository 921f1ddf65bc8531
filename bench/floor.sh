#!/usr/bin/env bash
# What the kernel alone costs on one processor: for both kinds and every
# output type, the time of `talmo /GO` pinned to one CPU beside the time the
# same CPU takes to read the input (`cat` into /dev/null) and to write as
# many bytes as the output holds into a new file of the same folder (`dd` in
# blocks of 256 KiB). Their sum is the floor no conversion on that CPU can go
# under; "best / wc -l" is the ratio to `wc -l` a conversion costing nothing
# itself would reach. Prints a markdown table.
#
#   bench/floor.sh [--cpu N] [--runs N] [--size MB] [--build-dir DIR]
#
#   --cpu N          the CPU every timed command is pinned to (default: the
#                    last this shell may use)
#   --runs N         each time is the median of N runs (default 5)
#   --size MB        size of the inputs in MB of 10^6 bytes (default 100)
#   --build-dir DIR  the release build (default build-release/)
#
# Inputs are the generated extracts bench/run.sh makes (bench/out/, seed 1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cpu=$(python3 -c 'import os; print(sorted(os.sched_getaffinity(0))[-1])')
runs=5
size_mb=100
build_dir=build-release
while [ $# -gt 0 ]; do
  case $1 in
    --cpu) cpu=$2; shift ;;
    --runs) runs=$2; shift ;;
    --size) size_mb=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target talmo talmo_gen >/dev/null
talmo=$(cd "$build_dir" && pwd)/talmo
gen=$(cd "$build_dir" && pwd)/talmo_gen
out=$root/bench/out
. "$root/bench/lib/extracts.sh"
mkdir -p "$out/cfg"
for number in 1 2 3 4 5; do python3 "$root/tools/make_config.py" "$out/cfg/TYPE$number.CFG" "$number"; done

pin=(taskset -c "$cpu")
# Median wall time of `runs` runs of a command (after `prepare`), in seconds.
median_time() {
  local prepare=$1 t0 t1 i
  shift
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    t0=$(now); "${pin[@]}" "$@" > /dev/null 2>&1; t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
  done | median
}

echo "Pinned to CPU $cpu, inputs of $size_mb MB (seed 1), median of $runs runs."
echo
echo "| kind | output type | out MB | talmo s | read s | write s | floor s | talmo / wc -l | best / wc -l | kernel share |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for kind in igi ssdi; do
  upper=$(echo "$kind" | tr a-z A-Z)
  dir=$(input_dir "$kind" $((size_mb * 1000000)) 1)
  file=$dir/$upper.GED
  cat "$file" > /dev/null
  wc_time=$(median_time : wc -l "$file")
  read_time=$(median_time : cat "$file")
  for type in 1 2 3 4 5; do
    talmo_time=$(median_time "clean_dir $dir" env TALMO_DRIVE_A="$dir" "$talmo" /GO "C=$out/cfg/TYPE$type.CFG")
    output=$(find "$dir" -maxdepth 1 -type f ! -name '*.GED' | head -1)
    bytes=$(stat -c %s "$output")
    clean_dir "$dir"
    write_time=$(median_time "rm -f $dir/FLOOR.OUT" dd if=/dev/zero of="$dir/FLOOR.OUT" bs=256K iflag=count_bytes count="$bytes")
    rm -f "$dir/FLOOR.OUT"
    awk -v k="$upper" -v t="$type" -v b="$bytes" -v talmo="$talmo_time" -v r="$read_time" -v w="$write_time" -v wc="$wc_time" 'BEGIN {
      split("dBase Quillmere formatted delimited worksheet", names, " ")
      floor = r + w
      printf "| %s | %s %s | %.0f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.0f%% |\n", k, t, names[t], b / 1e6, talmo, r, w, floor, wc / talmo, wc / floor, 100 * floor / talmo
    }'
  done
done
