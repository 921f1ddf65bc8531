#!/usr/bin/env bash
# Two talmo binaries side by side: every output type 1..8 on one generated
# extract of SIZE MB (IGI for all, and SSDI too), and a pass over many
# small files (COUNT files of 50 KB, types 1 and 6; then again over the
# outputs of a run of the same build before, which each run replaces),
# each time the median
# of RUNS runs taken in turn (reference, new, reference, ...), with the
# peak resident memory of the last run of each. Prints a markdown table
# with the ratio new / reference.
#
#   bench/side_by_side.sh REFERENCE_TALMO NEW_TALMO [--size MB] [--runs N] [--files COUNT] [--cpus LIST]
#                         [--small-only]
#
# Work files go to bench/out/ (git-ignored): the extracts are those
# bench/run.sh makes, the small files bench/out/side-small-COUNT/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ $# -ge 2 ] || { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2; }
ref=$(realpath "$1")
new=$(realpath "$2")
shift 2
size_mb=100
runs=5
files=4000
cpus=""
small_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --size) size_mb=$2; shift ;;
    --runs) runs=$2; shift ;;
    --files) files=$2; shift ;;
    --cpus) cpus=$2; shift ;;
    --small-only) small_only=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=$root/bench/out
gen=$(dirname "$new")/talmo_gen
[ -x "$gen" ] || gen=$root/build/talmo_gen
# shellcheck source=bench/lib/extracts.sh
. "$root/bench/lib/extracts.sh"
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
mkdir -p "$out/side-cfg"
for type in 1 2 3 4 5 6 7 8; do
  python3 "$root/tools/make_config.py" "$out/side-cfg/T$type.CFG" "$type" >/dev/null
done

# One run of `binary` over the folder `dir` with output type `type`: its
# seconds on stdout, its peak memory in KB in $dir/.rss.
keep=0
run_once() {
  local binary=$1 dir=$2 type=$3 start end
  [ "$keep" = 1 ] || clean_dir "$dir"
  start=$(now)
  (cd "$dir" && TALMO_DRIVE_A="$dir" "${pin[@]}" /usr/bin/time -f %M -o "$dir/.rss" "$binary" /GO \
     "C=$out/side-cfg/T$type.CFG" </dev/null >/dev/null 2>"$dir/.err") || { cat "$dir/.err" >&2; exit 1; }
  end=$(now)
  echo "$end - $start" | bc -l
}

# Prints a table row: what, then the medians and the ratio.
measure() {
  local what=$1 dir=$2 type=$3 i ref_times=() new_times=() ref_rss new_rss r n
  for ((i = 0; i < runs; i++)); do
    # Replacing, each build replaces the outputs of a run of its own, as a
    # user running it again does.
    [ "$keep" = 0 ] || run_once "$ref" "$dir" "$type" >/dev/null
    ref_times+=("$(run_once "$ref" "$dir" "$type")")
    [ "$keep" = 0 ] || run_once "$new" "$dir" "$type" >/dev/null
    ref_rss=$(cat "$dir/.rss")
    new_times+=("$(run_once "$new" "$dir" "$type")")
    new_rss=$(cat "$dir/.rss")
  done
  r=$(printf '%s\n' "${ref_times[@]}" | median)
  n=$(printf '%s\n' "${new_times[@]}" | median)
  printf '| %s | %d | %.3f | %.3f | %.3f | %.1f | %.1f |\n' "$what" "$type" "$r" "$n" "$(echo "$n / $r" | bc -l)" \
    "$(echo "$ref_rss / 1024" | bc -l)" "$(echo "$new_rss / 1024" | bc -l)"
  clean_dir "$dir"
}

echo "| input | type | reference s | new s | new / reference | reference MB | new MB |"
echo "|---|---|---|---|---|---|---|"
bytes=$((size_mb * 1000000))
igi=$(input_dir igi "$bytes" 1)
ssdi=$(input_dir ssdi "$bytes" 1)
if [ "$small_only" = 0 ]; then
  for type in 1 2 3 4 5 6 7 8; do measure "IGI $size_mb MB" "$igi" "$type"; done
  for type in 1 6 8; do measure "SSDI $size_mb MB" "$ssdi" "$type"; done
fi
small=$out/side-small-$files
if [ ! -f "$small/F$files.GED" ]; then
  rm -rf "$small"
  mkdir -p "$small"
  "$gen" igi 50000 7 >"$small/seed.part"
  for ((i = 1; i <= files; i++)); do cp "$small/seed.part" "$small/F$i.GED"; done
  rm "$small/seed.part"
fi
for type in 1 6; do measure "$files files of 50 KB" "$small" "$type"; done
# Again over the outputs of a run before, which each run replaces.
keep=1
for type in 1 6; do measure "$files files of 50 KB, replaced" "$small" "$type"; done
