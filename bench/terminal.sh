#!/usr/bin/env bash
# Measures the interactive program in a real 80x25 terminal (tmux): the
# 100 MB IGI and SSDI extracts of bench/run.sh converted by F4 on the main
# screen, timed from the F4 key to " Processing Complete " on the screen,
# next to the same file converted line by line without a terminal (the
# driver's /GO pass as `talmo_core_bench` times it: the same conversion
# with nothing asked of the keyboard and nothing drawn on a terminal), and
# the interactive run's peak resident memory (/usr/bin/time -v). Target:
# the terminal run within 1.25x of the line-by-line pass, under 10 MB.
# Prints a markdown table.
#
#   bench/terminal.sh [--build-dir DIR] [--size MB] [--runs N] [--seed N] [--type 1-5]
#
#   --build-dir DIR  where the release preset is built (default build-release/)
#   --size MB        size of the inputs in MB of 10^6 bytes (default 100)
#   --runs N         each time is the best of N runs (default 3)
#   --seed N         generator seed (default 1)
#   --type N         output type (default 1, dBase)
#
# Work files go to bench/out/ (git-ignored), shared with bench/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_dir=build-release
size_mb=100
runs=3
seed=1
type=1
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=$2; shift ;;
    --size) size_mb=$2; shift ;;
    --runs) runs=$2; shift ;;
    --seed) seed=$2; shift ;;
    --type) type=$2; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

command -v tmux >/dev/null || { echo "tmux is needed: apt-get install tmux" >&2; exit 1; }
if [ ! -x /usr/bin/time ]; then
  echo "Installing the time package for /usr/bin/time ..." >&2
  apt-get install -y time >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y time >/dev/null; }
fi

cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target talmo talmo_gen talmo_core_bench >/dev/null
bin=$(cd "$build_dir" && pwd)
out=$root/bench/out
gen=$bin/talmo_gen
. "$root/bench/lib/extracts.sh"
mkdir -p "$out/cfg"
python3 "$root/tools/make_config.py" "$out/cfg/TERMINAL$type.CFG" "$type"

socket="talmo_bench_$$"
tm() { tmux -L "$socket" -u -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT

# Polls the pane every 10 ms, for up to $2 seconds, for a line matching $1.
wait_for() {
  local deadline
  deadline=$(awk -v t="$(now)" -v s="$2" 'BEGIN { printf "%.6f", t + s }')
  until tm capture-pane -p -t bench | grep -qE -- "$1"; do
    if awk -v t="$(now)" -v d="$deadline" 'BEGIN { exit !(t > d) }'; then
      echo "never saw: $1" >&2
      tm capture-pane -p -t bench >&2
      exit 1
    fi
    sleep 0.01
  done
}


# One interactive run on a folder: sets run_time (F4 to Processing Complete,
# in seconds) and run_rss (KB, the whole run).
interactive_run() {
  local dir=$1 report=$out/terminal-time.txt t0 t1
  clean_dir "$dir"
  rm -f "$report"
  tm new-session -d -x 80 -y 25 -s bench -e LANG=C.UTF-8 "bash --norc --noprofile"
  tm send-keys -t bench "PS1='\$ '; cd '$dir' && TALMO_DRIVE_A='$dir' /usr/bin/time -v -o '$report' '$bin/talmo' 'C=$out/cfg/TERMINAL$type.CFG' 2>/dev/null; echo bench-status=\$?" Enter
  wait_for 'Press any key to continue' 10
  tm send-keys -t bench Space
  wait_for ' F4 - GO, F5 - Edit Config ' 10
  t0=$(now)
  tm send-keys -t bench F4
  wait_for ' Processing Complete ' 120
  t1=$(now)
  tm send-keys -t bench Enter
  wait_for '^bench-status=0$' 10
  tm kill-session -t bench
  run_time=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
  run_rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  clean_dir "$dir"
}

type_name() {
  case $1 in 1) echo dBase ;; 2) echo Quillmere ;; 3) echo formatted ;; 4) echo delimited ;; 5) echo worksheet ;; esac
}

size_bytes=$((size_mb * 1000000))
echo "Interactive conversion in an 80x25 terminal (tmux), release build ($build_dir), inputs of $size_mb MB"
echo "(seed $seed), output type $type $(type_name "$type"), best of $runs runs. Terminal: F4 to \" Processing"
echo "Complete \" on screen (polled every 10 ms). Line by line: the /GO pass without a terminal (talmo_core_bench)."
echo
echo "| kind | terminal s | terminal MB/s | line by line s | line by line MB/s | terminal / line by line | peak RSS MB |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for kind in igi ssdi; do
  dir=$(input_dir "$kind" "$size_bytes" "$seed")
  file=$(ls "$dir"/*.GED)
  bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null  # warm
  reference=$("$bin/talmo_core_bench" "$file" "$kind" "$type" "$runs" | sed -n 's/.* pass [0-9]* MB\/s \([0-9.]*\) s .*/\1/p')
  best="" rss=0
  for ((i = 0; i < runs; i++)); do
    interactive_run "$dir"
    if [ -z "$best" ] || awk -v a="$run_time" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$run_time; fi
    [ "$run_rss" -gt "$rss" ] && rss=$run_rss
  done
  awk -v k="$(echo "$kind" | tr a-z A-Z)" -v t="$best" -v r="$reference" -v n="$bytes" -v m="$rss" \
    'BEGIN { printf "| %s | %.3f | %.0f | %.3f | %.0f | %.2f | %.1f |\n", k, t, n / t / 1e6, r, n / r / 1e6, t / r, m / 1024 }'
done
