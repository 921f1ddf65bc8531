#!/usr/bin/env bash
# A pass of many small extracts into one CSV (O=A:\ALL.CSV) beside the same
# pass into one CSV per input: COUNT generated extracts of 50 KB, of both
# kinds in turn (the combined file holds the first one's kind and passes
# the others over) and of IGI alone. First the combined file, the notes and
# the status of the two builds are compared byte for byte, with and without
# column titles, on those folders and on the samples beside a large
# extract; then the median of RUNS runs taken in turn (the new build's file
# per input, its combined file, the reference's combined file), with the
# peak resident memory of the last run of each.
#
#   bench/combined_csv.sh REFERENCE_TALMO NEW_TALMO [--files COUNT] [--runs N] [--cpus LIST]
#
# Work files go to bench/out/ (git-ignored).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ $# -ge 2 ] || { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2; }
ref=$(realpath "$1")
new=$(realpath "$2")
shift 2
files=2000
runs=7
cpus=""
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --cpus) cpus=$2; shift ;;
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
cfg=$out/combined-cfg
mkdir -p "$cfg"
python3 "$root/tools/make_config.py" "$cfg/TITLES.CFG" 6 1 >/dev/null
python3 "$root/tools/make_config.py" "$cfg/BARE.CFG" 6 0 >/dev/null

# The folders: `kinds` "both" (IGI and SSDI in turn) or "igi".
small_dir() {
  local kinds=$1 dir=$out/combined-$1-$files i kind
  if [ ! -f "$dir/.made" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    for ((i = 0; i < files; i++)); do
      kind=igi
      [ "$kinds" = igi ] || [ $((i % 2)) = 0 ] || kind=ssdi
      "$gen" "$kind" 50000 "$((i + 1))" >"$(printf '%s/F%05d.GED' "$dir" "$i")"
    done
    touch "$dir/.made"
  fi
  echo "$dir"
}
samples=$out/combined-samples
if [ ! -f "$samples/.made" ]; then
  rm -rf "$samples"
  mkdir -p "$samples"
  cp "$root"/samples/*.GED "$samples/"
  "$gen" igi 3000000 7 >"$samples/LARGE.GED"
  "$gen" igi 40000 8 >"$samples/SMALL.GED"
  touch "$samples/.made"
fi

# What a run wrote in `dir` is removed.
clean_outputs() { find "$1" -maxdepth 1 -type f \( -name '*.CSV' -o -name '.*.CSV*' \) -delete; }

# One run of `binary` over `dir` into `output` (A:\ALL.CSV or A:\) with the
# configuration `config`: its seconds on stdout, its peak memory in KB in
# $dir/.rss, its notes in $dir/.err and its status in $dir/.status.
run_once() {
  local binary=$1 dir=$2 output=$3 config=$4 start end status=0
  clean_outputs "$dir"
  start=$(now)
  (cd "$dir" && TALMO_DRIVE_A="$dir" "${pin[@]}" /usr/bin/time -f %M -o "$dir/.rss" "$binary" /GO \
     "C=$config" "O=$output" </dev/null >/dev/null 2>"$dir/.err") || status=$?
  end=$(now)
  echo "$status" >"$dir/.status"
  echo "$end - $start" | bc -l
}

# The combined file, notes and status of both builds, compared.
differs=0
compare=$out/combined-compare
rm -rf "$compare"
mkdir -p "$compare"
for dir in "$(small_dir both)" "$(small_dir igi)" "$samples"; do
  for config in "$cfg/TITLES.CFG" "$cfg/BARE.CFG"; do
    for build in ref new; do
      binary=$ref
      [ $build = new ] && binary=$new
      run_once "$binary" "$dir" 'A:\ALL.CSV' "$config" >/dev/null
      cp "$dir/.err" "$compare/err-$build"
      mv "$dir/ALL.CSV" "$compare/csv-$build" 2>/dev/null || : >"$compare/csv-$build"
      cp "$dir/.status" "$compare/status-$build"
    done
    for part in csv err status; do
      cmp -s "$compare/$part-ref" "$compare/$part-new" ||
        { echo "DIFFERS: $(basename "$dir") $(basename "$config") $part"; differs=1; }
    done
    echo "$(basename "$dir") $(basename "$config"): $(wc -c <"$compare/csv-new") bytes, status $(cat "$compare/status-new")"
  done
done
[ "$differs" = 0 ] && echo "combined files, notes and statuses: all the same" || echo "combined files: some differ"

# Times, in turn.
printf '| inputs | new, file per input s | new, combined s | reference, combined s | combined / file per input | MB per input | MB combined | MB reference |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|\n'
for kinds in both igi; do
  dir=$(small_dir $kinds)
  per=() one=() old=()
  for ((i = 0; i < runs; i++)); do
    per+=("$(run_once "$new" "$dir" 'A:\' "$cfg/TITLES.CFG")")
    per_rss=$(tail -1 "$dir/.rss")
    one+=("$(run_once "$new" "$dir" 'A:\ALL.CSV' "$cfg/TITLES.CFG")")
    one_rss=$(tail -1 "$dir/.rss")
    old+=("$(run_once "$ref" "$dir" 'A:\ALL.CSV' "$cfg/TITLES.CFG")")
    old_rss=$(tail -1 "$dir/.rss")
  done
  p=$(printf '%s\n' "${per[@]}" | median)
  o=$(printf '%s\n' "${one[@]}" | median)
  r=$(printf '%s\n' "${old[@]}" | median)
  printf '| %s %s | %.3f | %.3f | %.3f | %.2f | %.1f | %.1f | %.1f |\n' "$files" \
    "$([ $kinds = igi ] && echo IGI || echo "IGI and SSDI")" "$p" "$o" "$r" "$(echo "$o / $p" | bc -l)" \
    "$(echo "$per_rss / 1024" | bc -l)" "$(echo "$one_rss / 1024" | bc -l)" "$(echo "$old_rss / 1024" | bc -l)"
  clean_outputs "$dir"
done
exit "$differs"
