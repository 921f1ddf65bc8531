#!/usr/bin/env bash
# CSV and Excel workbooks on a generated SSDI extract: `talmo /GO` with
# T=CSV beside T=4 (delimited text, the target: CSV at 0.9 of its speed at
# least), and T=XLSX beside the floor (bench/xlsx_floor.c: the same rows and
# columns written by libxlsxwriter alone; the target is 1.25 times it at
# most), with the peak resident memory of each (target: under 20 MB).
# Each time is the median of runs taken in turn. Prints a markdown table.
#
#   bench/modern_formats.sh [--size MB] [--runs N] [--build-dir DIR] [--cpus LIST]
#
#   --size MB        size of the input in MB of 10^6 bytes (default 100)
#   --runs N         each time is the median of N runs (default 5)
#   --build-dir DIR  the release build (default build-release/)
#   --cpus LIST      a taskset list every timed command runs on (default: all)
#
# The extract is the one bench/run.sh makes (bench/out/ssdi-BYTES-1/, where
# the outputs go too); the other work files go to bench/out/modern/
# (git-ignored).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
size_mb=100
runs=5
build_dir=build-release
cpus=""
while [ $# -gt 0 ]; do
  case $1 in
    --size) size_mb=$2; shift ;;
    --runs) runs=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --cpus) cpus=$2; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
[ -x /usr/bin/time ] || apt-get install -y time >/dev/null

cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target talmo talmo_gen >/dev/null
talmo=$(cd "$build_dir" && pwd)/talmo
out=$root/bench/out/modern
mkdir -p "$out"
floor=$out/xlsx_floor
cc -O2 -o "$floor" bench/xlsx_floor.c $(pkg-config --cflags --libs xlsxwriter)

gen=$(cd "$build_dir" && pwd)/talmo_gen
. "$root/bench/lib/extracts.sh"
# The extract bench/run.sh converts too, in the folder they share.
drive=$(out=$root/bench/out input_dir ssdi $((size_mb * 1000000)) 1)
input=$drive/SSDI.GED
bytes=$(stat -c %s "$input")
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")


# run NAME COMMAND...: one timed run; its seconds and peak KB go to
# $out/NAME.times. The seconds are the shell's clock around the run (GNU
# time's own are in hundredths, too coarse for a run of a tenth of a second).
run() {
  local name=$1 start finish; shift
  start=$(now)
  /usr/bin/time -f "%M" -o "$out/$name.one" "${pin[@]}" "$@" </dev/null >/dev/null 2>"$out/$name.err" ||
    { echo "$name failed:" >&2; cat "$out/$name.err" >&2; exit 1; }
  finish=$(now)
  echo "$(awk -v a="$start" -v b="$finish" 'BEGIN { printf "%.4f", b - a }') $(cat "$out/$name.one")" >>"$out/$name.times"
}
talmo_run=(env "TALMO_DRIVE_A=$drive" "$talmo" /GO "C=$out/TALMO.CFG")

rm -f "$out"/*.times "$drive/SSDI.CSV"
"${talmo_run[@]}" T=CSV </dev/null >/dev/null 2>&1  # the floor's rows; also makes the configuration
cp "$drive/SSDI.CSV" "$out/rows.csv"
# The widths of the wanted SSDI fields with the default configuration.
widths="15 20 6 4 50 6 4 50 11 5 20 5 20"
for _ in $(seq "$runs"); do
  run delimited "${talmo_run[@]}" T=4
  run csv "${talmo_run[@]}" T=CSV
  run xlsx "${talmo_run[@]}" T=XLSX
  # shellcheck disable=SC2086
  run floor "$floor" "$out/rows.csv" "$out/floor.xlsx" $widths
done

seconds() { awk '{ print $1 }' "$out/$1.times" | median; }
peak_mb() { awk '{ print $2 }' "$out/$1.times" | median | awk '{ printf "%.1f", $1 / 1024 }'; }
mbps() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.0f", b / 1e6 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

d=$(seconds delimited); c=$(seconds csv); x=$(seconds xlsx); f=$(seconds floor)
echo "SSDI extract of $((bytes / 1000000)) MB, median of $runs runs${cpus:+ on CPUs $cpus}"
echo
echo "| output | seconds | MB/s | peak MB | against |"
echo "|---|---|---|---|---|"
echo "| delimited text (T=4) | $d | $(mbps "$d") | $(peak_mb delimited) | |"
echo "| CSV (T=CSV) | $c | $(mbps "$c") | $(peak_mb csv) | $(ratio "$d" "$c") of delimited text's speed |"
echo "| libxlsxwriter alone (floor) | $f | $(mbps "$f") | $(peak_mb floor) | |"
echo "| Excel workbook (T=XLSX) | $x | $(mbps "$x") | $(peak_mb xlsx) | $(ratio "$x" "$f")x the floor's time |"
