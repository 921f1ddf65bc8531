#!/usr/bin/env bash
# Converts the bundled sample extracts in batch mode, once for each output
# format: tools/run-samples.sh [PROGRAM [DIRECTORY]], by default
# build-run/talmo into build-run/run/<format>/; fails when a format makes no
# SMITH file.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-run/talmo}
root=${2:-build-run/run}
rm -rf "$root"
# The types come from the program: a line each of number, extension and
# name; a type's folder is the first word of its name in lower case.
formats=$("$program" --list-formats)
[ -n "$formats" ] || { echo "$program --list-formats listed no output type"; exit 1; }
while read -r number extension name; do
  name=${name%% *}
  name=${name,,}
  dir=$root/$name
  mkdir -p "$dir"
  cp samples/*.GED "$dir/"
  # The configuration file is made with the defaults; T= sets the type for
  # the run alone.
  TALMO_DRIVE_A="$dir" "$program" /GO "C=$dir/TALMO.CFG" "T=$number" </dev/null
  echo "== $name:"
  (cd "$dir" && ls -l --time-style=+ | awk 'NR>1 {print "   " $5 "\t" $6}')
  test -s "$dir/SMITH.$extension" || { echo "$name made no $dir/SMITH.$extension"; exit 1; }
done <<<"$formats"

# Both samples into one database, each row with its source file and line.
combined=$root/combined
mkdir -p "$combined"
cp samples/*.GED "$combined/"
TALMO_DRIVE_A="$combined" "$program" /GO "C=$combined/TALMO.CFG" T=DB 'O=A:\SAMPLES.DB' </dev/null
echo "== combined: $combined/SAMPLES.DB"
test -s "$combined/SAMPLES.DB" || { echo "the combined pass made no $combined/SAMPLES.DB"; exit 1; }

echo
echo "The first lines of $root/formatted/SMITH.TXT:"
tr -d '\r\032' < "$root/formatted/SMITH.TXT" | head -3 | cut -c1-160
echo "The converted files are in $root/."
