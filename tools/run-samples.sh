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
  python3 - "$dir/TALMO.CFG" "$number" <<'PY'
import sys
path, number = sys.argv[1], int(sys.argv[2])
fields = b"1" * 6 + b"0" + b"1" * 14
ssdi = b"1111011101" + b"1" * 5
igi_widths = [15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40]
ssdi_widths = [15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20]
layout = b"".join(bytes([w, 1]) for w in igi_widths + ssdi_widths)
def text(s):
    return bytes([len(s)]) + s
data = b"TALMO20" + b"11" + bytes([number]) + fields + ssdi + layout
data += text(b"A:*.GED") + text(b"A:") + text(b"@") + text(b"^")
open(path, "wb").write(data)
PY
  TALMO_DRIVE_A="$dir" build/talmo /GO "C=$dir/TALMO.CFG"
  echo "== $name:"
  (cd "$dir" && ls -l --time-style=+ | awk 'NR>1 {print "   " $5 "\t" $6}')
done
echo "The converted files are in $root/."
