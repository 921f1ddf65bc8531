#!/usr/bin/env bash
# Converts the bundled sample extracts in batch mode, once for each output
# format: tools/run-samples.sh [PROGRAM [DIRECTORY]], by default
# build-run/talmo into build-run/run/<format>/.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-run/talmo}
root=${2:-build-run/run}
rm -rf "$root"
for type in 1:dbase 2:quillmere 3:formatted 4:delimited 5:worksheet 6:csv 7:xlsx 8:sqlite; do
  number=${type%%:*}
  name=${type#*:}
  dir=$root/$name
  mkdir -p "$dir"
  cp samples/*.GED "$dir/"
  # The configuration file is made with the defaults; T= sets the type for
  # the run alone.
  TALMO_DRIVE_A="$dir" "$program" /GO "C=$dir/TALMO.CFG" "T=$number" </dev/null
  echo "== $name:"
  (cd "$dir" && ls -l --time-style=+ | awk 'NR>1 {print "   " $5 "\t" $6}')
done

echo
echo "The first lines of $root/formatted/SMITH.TXT:"
tr -d '\r\032' < "$root/formatted/SMITH.TXT" | head -3 | cut -c1-160
echo "The converted files are in $root/."
