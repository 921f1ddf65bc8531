#!/usr/bin/env bash
# Measures the conversion core: for both kinds of extract (IGI, SSDI) and
# every output type 1..5, the throughput of `talmo /GO` on a warm generated
# file next to `wc -l` and `cat > /dev/null` over the same file, and the peak
# resident memory; then the peak memory for a 1 MB (and, with --big, a 1 GB)
# input. Prints markdown tables. The interactive program in a real terminal
# is measured beside it by bench/terminal.sh (needs tmux).
#
#   bench/run.sh [--dev [DIR]] [--build-dir DIR] [--size MB] [--runs N] [--seed N] [--big]
#
#   --dev [DIR]      use the dev build in DIR (default build/) instead of the
#                    release preset
#   --build-dir DIR  where the release preset is built (default build-release/)
#   --size MB        size of the throughput inputs in MB of 10^6 bytes (default 100)
#   --runs N         each time is the best of N runs (default 3)
#   --seed N         generator seed (default 1)
#   --big            also measure memory on 1 GB inputs (takes about 3 GB of
#                    disk for a moment and a minute or two)
#
# Work files go to bench/out/ (git-ignored). MB/s counts 10^6 bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

use_dev=0
dev_dir=build
build_dir=build-release
size_mb=100
runs=3
seed=1
big=0
while [ $# -gt 0 ]; do
  case $1 in
    --dev)
      use_dev=1
      if [ $# -gt 1 ] && [ "${2#--}" = "$2" ]; then dev_dir=$2; shift; fi ;;
    --build-dir) build_dir=$2; shift ;;
    --size) size_mb=$2; shift ;;
    --runs) runs=$2; shift ;;
    --seed) seed=$2; shift ;;
    --big) big=1 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

# GNU time reports the peak resident set size.
if [ ! -x /usr/bin/time ]; then
  echo "Installing the time package for /usr/bin/time ..." >&2
  apt-get install -y time >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y time >/dev/null; }
fi

if [ "$use_dev" = 1 ]; then
  bin=$dev_dir
  [ -f "$bin/build.ninja" ] || cmake --preset dev -B "$bin" >/dev/null
  cmake --build "$bin" --target talmo talmo_gen >/dev/null
  build_kind="dev build ($bin)"
else
  bin=$build_dir
  cmake --preset release -B "$bin" >/dev/null
  cmake --build "$bin" --target talmo talmo_gen >/dev/null
  build_kind="release build ($bin)"
fi
talmo=$(cd "$bin" && pwd)/talmo
gen=$(cd "$bin" && pwd)/talmo_gen

out=$root/bench/out
mkdir -p "$out/cfg"

# One configuration per output type: the default settings with that type.
for number in 1 2 3 4 5; do python3 "$root/tools/make_config.py" "$out/cfg/TYPE$number.CFG" "$number"; done

type_name() {
  case $1 in 1) echo dBase ;; 2) echo Quillmere ;; 3) echo formatted ;; 4) echo delimited ;; 5) echo worksheet ;; esac
}

# Generates `kind` input of `bytes` bytes into its own folder (once per size
# and seed) and prints the folder.
input_dir() {
  local kind=$1 bytes=$2
  local dir=$out/$kind-$bytes-$seed
  local name
  name=$(echo "$kind" | tr a-z A-Z).GED
  if [ ! -f "$dir/$name" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$gen" "$kind" "$bytes" "$seed" > "$dir/$name.part"
    mv "$dir/$name.part" "$dir/$name"
  fi
  echo "$dir"
}

# Leaves only the input file in the folder.
clean_dir() { find "$1" -maxdepth 1 -type f ! -name '*.GED' -delete; }

now() { echo "${EPOCHREALTIME/,/.}"; }

# Best wall time of `runs` runs of a command, in seconds.
best_time() {
  local best="" t0 t1 dt i
  for ((i = 0; i < runs; i++)); do
    t0=$(now); "$@" > /dev/null; t1=$(now)
    dt=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v a="$dt" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$dt; fi
  done
  echo "$best"
}

# Runs talmo once on a folder with output type `type`; sets run_time (s) and
# run_rss (KB).
run_talmo() {
  local dir=$1 type=$2 t0 t1 report=$out/time.txt
  clean_dir "$dir"
  t0=$(now)
  # What a format could not hold (worksheet rows, Quillmere numbers) is
  # reported on stderr; it is kept out of the table.
  TALMO_DRIVE_A=$dir /usr/bin/time -v -o "$report" "$talmo" /GO "C=$out/cfg/TYPE$type.CFG" > /dev/null 2> "$out/notes.txt"
  t1=$(now)
  run_time=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
  run_rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
}

# Best time and the largest peak memory of `runs` talmo runs.
measure_talmo() {
  local dir=$1 type=$2 i
  talmo_time="" talmo_rss=0
  for ((i = 0; i < runs; i++)); do
    run_talmo "$dir" "$type"
    if [ -z "$talmo_time" ] || awk -v a="$run_time" -v b="$talmo_time" 'BEGIN { exit !(a < b) }'; then
      talmo_time=$run_time
    fi
    [ "$run_rss" -gt "$talmo_rss" ] && talmo_rss=$run_rss
  done
  clean_dir "$dir"
}

mbps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t / 1e6 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

size_bytes=$((size_mb * 1000000))
declare -A rss100
echo "Conversion core, $build_kind, inputs of $size_mb MB (seed $seed), best of $runs runs."
echo
echo "| kind | output type | talmo MB/s | wc -l MB/s | cat MB/s | talmo / wc -l | peak RSS MB |"
echo "|---|---|---:|---:|---:|---:|---:|"
for kind in igi ssdi; do
  dir=$(input_dir "$kind" "$size_bytes")
  file=$(ls "$dir"/*.GED)
  bytes=$(stat -c %s "$file")
  cat "$file" > /dev/null  # warm
  for type in 1 2 3 4 5; do
    # The reference tools are timed next to each conversion, so all three
    # see the same machine state.
    wc_time=$(best_time wc -l "$file")
    cat_time=$(best_time cat "$file")
    measure_talmo "$dir" "$type"
    rss100[$kind$type]=$talmo_rss
    ratio=$(awk -v a="$wc_time" -v b="$talmo_time" 'BEGIN { printf "%.2f", a / b }')
    echo "| $(echo "$kind" | tr a-z A-Z) | $type $(type_name "$type") | $(mbps "$bytes" "$talmo_time") |" \
         "$(mbps "$bytes" "$wc_time") | $(mbps "$bytes" "$cat_time") | $ratio | $(mb "$talmo_rss") |"
  done
done

echo
echo "Peak resident memory (MB) by input size:"
echo
if [ "$big" = 1 ]; then
  echo "| kind | output type | 1 MB | $size_mb MB | 1 GB |"
  echo "|---|---|---:|---:|---:|"
else
  echo "| kind | output type | 1 MB | $size_mb MB |"
  echo "|---|---|---:|---:|"
fi
saved_runs=$runs
runs=1
for kind in igi ssdi; do
  small=$(input_dir "$kind" 1000000)
  if [ "$big" = 1 ]; then large=$(input_dir "$kind" 1000000000); fi
  for type in 1 2 3 4 5; do
    measure_talmo "$small" "$type"
    row="| $(echo "$kind" | tr a-z A-Z) | $type $(type_name "$type") | $(mb "$talmo_rss") | $(mb "${rss100[$kind$type]}") |"
    if [ "$big" = 1 ]; then
      measure_talmo "$large" "$type"
      row="$row $(mb "$talmo_rss") |"
    fi
    echo "$row"
  done
  # The 1 GB inputs are not kept: they are quick to make and large to hold.
  if [ "$big" = 1 ]; then rm -rf "$large"; fi
done
runs=$saved_runs
