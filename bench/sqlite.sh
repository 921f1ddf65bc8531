#!/usr/bin/env bash
# The SQLite database (output type 8) against the floor: a 100 MB SSDI
# extract converted by `talmo /GO`, beside bench/sqlite_floor.c inserting
# the same rows (read into memory first) with one prepared statement in one
# transaction and the writer's settings, with and without the final sync
# talmo makes. Times are medians, everything pinned to one CPU; peak memory
# is talmo's resident set (GNU time). With valgrind, also the instructions
# on a 10 MB extract: talmo's whole run against the floor's insert loop.
# Prints a markdown table.
#
#   bench/sqlite.sh [--cpu N] [--runs N] [--size MB] [--build-dir DIR]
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
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 shell" >&2; exit 2; }

cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target talmo talmo_gen >/dev/null
bin=$(cd "$build_dir" && pwd)
out=$root/bench/out
gen=$bin/talmo_gen
. "$root/bench/lib/extracts.sh"
floor=$out/sqlite_floor
mkdir -p "$out/cfg"
cc -O2 -o "$floor" "$root/bench/sqlite_floor.c" -lsqlite3
python3 "$root/tools/make_config.py" "$out/cfg/TYPE8.CFG" 8

pin=(taskset -c "$cpu")

dir=$(input_dir ssdi $((size_mb * 1000000)) 1)
cat "$dir/SSDI.GED" > /dev/null
for ((i = 0; i < runs; i++)); do
  rm -f "$dir/SSDI.DB"
  "${pin[@]}" /usr/bin/time -f "%e %M" -o "$out/sqlite.time" env TALMO_DRIVE_A="$dir" "$bin/talmo" /GO \
    "C=$out/cfg/TYPE8.CFG" > /dev/null 2>&1
  cat "$out/sqlite.time"
done > "$out/sqlite.times"
talmo_time=$(cut -d' ' -f1 "$out/sqlite.times" | median)
peak_kb=$(cut -d' ' -f2 "$out/sqlite.times" | sort -g | tail -1)
rows=$(sqlite3 "$dir/SSDI.DB" 'SELECT count(*) FROM ssdi')
db_bytes=$(stat -c %s "$dir/SSDI.DB")
sqlite3 -header -separator $'\t' -nullvalue '' "$dir/SSDI.DB" 'SELECT * FROM ssdi' > "$out/sqlite_rows.tsv"
rm -f "$dir/SSDI.DB"
floor_time=$(for ((i = 0; i < runs; i++)); do "${pin[@]}" "$floor" ssdi "$out/sqlite_rows.tsv" "$out/FLOOR.DB" 2>/dev/null; done | median)
sync_time=$(for ((i = 0; i < runs; i++)); do "${pin[@]}" "$floor" ssdi "$out/sqlite_rows.tsv" "$out/FLOOR.DB" --sync 2>/dev/null; done | median)
rm -f "$out/FLOOR.DB" "$out/sqlite_rows.tsv"

echo "Pinned to CPU $cpu, SSDI extract of $size_mb MB (seed 1): $rows rows, a database of $((db_bytes / 1000000)) MB; median of $runs runs."
echo
echo "| run | s | talmo / it | peak MB |"
echo "|---|---:|---:|---:|"
awk -v t="$talmo_time" -v f="$floor_time" -v s="$sync_time" -v kb="$peak_kb" 'BEGIN {
  printf "| talmo /GO, type 8 | %.3f | 1.00 | %.1f |\n", t, kb / 1024
  printf "| floor: the insert loop | %.3f | %.2f | |\n", f, t / f
  printf "| floor with the final sync | %.3f | %.2f | |\n", s, t / s
}'

if command -v valgrind >/dev/null; then
  small=$(input_dir ssdi 10000000 1)
  rm -f "$small/SSDI.DB"
  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/refs:/ { gsub(",", "", $NF); print $NF }'; }
  talmo_ir=$(TALMO_DRIVE_A="$small" count "$bin/talmo" /GO "C=$out/cfg/TYPE8.CFG")
  sqlite3 -header -separator $'\t' -nullvalue '' "$small/SSDI.DB" 'SELECT * FROM ssdi' > "$out/sqlite_rows.tsv"
  rm -f "$small/SSDI.DB"
  all_ir=$(count "$floor" ssdi "$out/sqlite_rows.tsv" "$out/FLOOR.DB")
  load_ir=$(count "$floor" ssdi "$out/sqlite_rows.tsv" "$out/FLOOR.DB" --load-only)
  rm -f "$out/FLOOR.DB" "$out/sqlite_rows.tsv"
  echo
  awk -v t="$talmo_ir" -v f="$((all_ir - load_ir))" 'BEGIN {
    printf "Instructions on a 10 MB SSDI extract: talmo %.0f M (the whole run), the floor'"'"'s insert loop %.0f M: %.2fx.\n", t / 1e6, f / 1e6, t / f
  }'
fi
