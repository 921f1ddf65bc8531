#!/usr/bin/env bash
# Converts the bundled sample extracts with build/talmo in batch mode, once
# for each output format, into build/run/<format>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=build/run
rm -rf "$root"
for type in 1:dbase 2:quillmere 3:formatted 4:delimited 5:worksheet; do
  number=${type%%:*}
  name=${type#*:}
  dir=$root/$name
  mkdir -p "$dir"
  cp samples/*.GED "$dir/"
  # A configuration with the default settings and this output type.
  python3 tools/make_config.py "$dir/TALMO.CFG" "$number"
  TALMO_DRIVE_A="$dir" build/talmo /GO "C=$dir/TALMO.CFG"
  echo "== $name:"
  (cd "$dir" && ls -l --time-style=+ | awk 'NR>1 {print "   " $5 "\t" $6}')
done

echo
echo "The first lines of build/run/formatted/SMITH.TXT:"
tr -d '\r\032' < "$root/formatted/SMITH.TXT" | head -3 | cut -c1-160
echo "The converted files are in $root/."
