#!/usr/bin/env bash
# Measures the conversion core: for both kinds of extract (IGI, SSDI) and
# every output type 1..5, the throughput of `talmo /GO` on a warm generated
# file next to `wc -l` and `cat > /dev/null` over the same file, with the CPU
# seconds it took and the peak resident memory; the same on one, two and
# three processors (taskset, `wc -l` under the same CPU set); a run over many
# small files (250 to 4000 files of 50 KB) next to `cat` of them all, on
# every processor and on one and two; then
# the peak memory for a 1 MB (and, with --big, a 1 GB) input. Prints
# markdown tables. The interactive program in a real terminal is measured
# beside it by bench/terminal.sh (needs tmux).
#
#   bench/run.sh [--dev [DIR]] [--build-dir DIR] [--size MB] [--runs N] [--seed N] [--big]
#                [--files "N ..."] [--ref TALMO] [--cpus LIST]
#
#   --dev [DIR]      use the dev build in DIR (default build/) instead of the
#                    release preset
#   --build-dir DIR  where the release preset is built (default build-release/)
#   --size MB        size of the throughput inputs in MB of 10^6 bytes (default 100)
#   --runs N         each time is the median of N runs (default 3)
#   --seed N         generator seed (default 1)
#   --big            also measure memory on 1 GB inputs (takes about 3 GB of
#                    disk for a moment and a minute or two)
#   --files "N ..."  the file counts of the many-files table (default
#                    "250 500 1000 2000 4000"; "" leaves the table out)
#   --ref TALMO      also time another talmo binary (an earlier build) on the
#                    many files, in a column of its own
#   --cpus LIST      the CPUs the pinned rows take their first one, two and
#                    three from (a taskset list; default every CPU this shell
#                    may use)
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
file_counts="250 500 1000 2000 4000"
ref=""
cpus=""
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
    --files) file_counts=$2; shift ;;
    --ref) ref=$(realpath "$2"); shift ;;
    --cpus) cpus=$2; shift ;;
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
. "$root/bench/lib/extracts.sh"
mkdir -p "$out/cfg"

# One configuration per output type: the default settings with that type.
for number in 1 2 3 4 5; do python3 "$root/tools/make_config.py" "$out/cfg/TYPE$number.CFG" "$number"; done

type_name() {
  case $1 in 1) echo dBase ;; 2) echo Quillmere ;; 3) echo formatted ;; 4) echo delimited ;; 5) echo worksheet ;; esac
}

# Sets dir, file and bytes to the throughput input of `kind`.
take_input() {
  dir=$(input_dir "$1" "$size_bytes" "$seed")
  file=$(ls "$dir"/*.GED)
  bytes=$(stat -c %s "$file")
}


# The first `n` processors of --cpus (or of those this shell may use), as a
# taskset list.
cpu_set() {
  if [ -n "$cpus" ]; then
    taskset -c "$cpus" python3 -c 'import os, sys; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))' "$1"
  else
    python3 -c 'import os, sys; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))' "$1"
  fi
}

# What every timed command runs under: nothing (every processor), or a
# taskset prefix for a smaller CPU set.
pin=()

# Median wall time of `runs` runs of a command, in seconds.
median_time() {
  local t0 t1 i
  for ((i = 0; i < runs; i++)); do
    t0=$(now); "${pin[@]}" "$@" > /dev/null; t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
  done | median
}

# Runs talmo once on a folder with output type `type`; sets run_time (wall
# s), run_cpu (user + system s) and run_rss (KB).
run_talmo() {
  local dir=$1 type=$2 t0 t1 report=$out/time.txt
  clean_dir "$dir"
  t0=$(now)
  # What a format could not hold (worksheet rows, Quillmere numbers) is
  # reported on stderr; it is kept out of the table.
  TALMO_DRIVE_A=$dir "${pin[@]}" /usr/bin/time -v -o "$report" "$talmo" /GO "C=$out/cfg/TYPE$type.CFG" > /dev/null 2> "$out/notes.txt"
  t1=$(now)
  run_time=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
  run_cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$report")
  run_rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
}

# Median wall and CPU time and the largest peak memory of `runs` talmo runs.
measure_talmo() {
  local dir=$1 type=$2 i times="" cpus=""
  talmo_rss=0
  for ((i = 0; i < runs; i++)); do
    run_talmo "$dir" "$type"
    times+="$run_time"$'\n'
    cpus+="$run_cpu"$'\n'
    [ "$run_rss" -gt "$talmo_rss" ] && talmo_rss=$run_rss
  done
  talmo_time=$(printf '%s' "$times" | median)
  talmo_cpu=$(printf '%s' "$cpus" | median)
  clean_dir "$dir"
}

mbps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t / 1e6 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
secs() { awk -v t="$1" 'BEGIN { printf "%.2f", t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
upper() { echo "$1" | tr a-z A-Z; }

size_bytes=$((size_mb * 1000000))
declare -A rss100
echo "Conversion core, $build_kind, inputs of $size_mb MB (seed $seed), median of $runs runs."
echo "CPU s is the user and system time of the conversion, every thread counted."
echo
echo "| kind | output type | talmo MB/s | talmo s | CPU s | wc -l MB/s | cat MB/s | talmo / wc -l | peak RSS MB |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for kind in igi ssdi; do
  take_input "$kind"
  cat "$file" > /dev/null  # warm
  for type in 1 2 3 4 5; do
    # The reference tools are timed next to each conversion, so all three
    # see the same machine state.
    wc_time=$(median_time wc -l "$file")
    cat_time=$(median_time cat "$file")
    measure_talmo "$dir" "$type"
    rss100[$kind$type]=$talmo_rss
    echo "| $(upper "$kind") | $type $(type_name "$type") | $(mbps "$bytes" "$talmo_time") | $(secs "$talmo_time") |" \
         "$talmo_cpu | $(mbps "$bytes" "$wc_time") | $(mbps "$bytes" "$cat_time") | $(ratio "$wc_time" "$talmo_time") |" \
         "$(mb "$talmo_rss") |"
  done
done

echo
echo "The same on one, two and three processors (taskset; wc -l under the same CPU set):"
echo
echo "| kind | output type | CPUs | talmo MB/s | talmo s | CPU s | wc -l MB/s | talmo / wc -l | peak RSS MB |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for kind in igi ssdi; do
  take_input "$kind"
  for type in 1 2 3 4 5; do
    for n in 1 2 3; do
      pin=(taskset -c "$(cpu_set "$n")")
      wc_time=$(median_time wc -l "$file")
      measure_talmo "$dir" "$type"
      pin=()
      echo "| $(upper "$kind") | $type $(type_name "$type") | $n | $(mbps "$bytes" "$talmo_time") | $(secs "$talmo_time") |" \
           "$talmo_cpu | $(mbps "$bytes" "$wc_time") | $(ratio "$wc_time" "$talmo_time") | $(mb "$talmo_rss") |"
    done
  done
done

# `count` copies of one generated IGI extract of 50 KB in a folder of their
# own (made once per count and seed); prints the folder.
many_dir() {
  local count=$1 dir=$out/many-$1-$seed
  if [ ! -f "$dir.done" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$gen" igi 50000 "$seed" > "$dir/F1.GED"
    python3 - "$dir" "$count" <<'PY'
import sys
folder, count = sys.argv[1], int(sys.argv[2])
data = open(f"{folder}/F1.GED", "rb").read()
for i in range(2, count + 1):
    open(f"{folder}/F{i}.GED", "wb").write(data)
PY
    touch "$dir.done"
  fi
  echo "$dir"
}

if [ -n "$file_counts" ]; then
  echo
  echo "Many small files: IGI extracts of 50 KB into dBase tables, next to cat of them all"
  echo "(on every processor, then pinned to one and to two, cat under the same CPU set):"
  echo
  if [ -n "$ref" ]; then
    echo "| files | MB | CPUs | talmo s | CPU s | cat s | talmo / cat | ms per file | peak RSS MB | earlier build s | its CPU s |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  else
    echo "| files | MB | CPUs | talmo s | CPU s | cat s | talmo / cat | ms per file | peak RSS MB |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  fi
  for count in $file_counts; do
    dir=$(many_dir "$count")
    bytes=$(cat "$dir"/*.GED | wc -c)
    for n in all 1 2; do
      if [ "$n" = all ]; then pin=(); else pin=(taskset -c "$(cpu_set "$n")"); fi
      cat_time=$(median_time cat "$dir"/*.GED)
      measure_talmo "$dir" 1
      row="| $count | $(awk -v n="$bytes" 'BEGIN { printf "%.0f", n / 1e6 }') | $n | $(secs "$talmo_time") | $talmo_cpu |"
      row="$row $(secs "$cat_time") | $(ratio "$talmo_time" "$cat_time") |"
      row="$row $(awk -v t="$talmo_time" -v n="$count" 'BEGIN { printf "%.3f", t * 1000 / n }') | $(mb "$talmo_rss") |"
      if [ -n "$ref" ]; then
        saved_talmo=$talmo
        talmo=$ref
        measure_talmo "$dir" 1
        talmo=$saved_talmo
        row="$row $(secs "$talmo_time") | $talmo_cpu |"
      fi
      echo "$row"
    done
    pin=()
  done
fi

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
  small=$(input_dir "$kind" 1000000 "$seed")
  if [ "$big" = 1 ]; then large=$(input_dir "$kind" 1000000000 "$seed"); fi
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
