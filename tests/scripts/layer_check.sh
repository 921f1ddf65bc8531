#!/usr/bin/env bash
# The layer check on a small tree of its own: base <- mid <- top, mid
# linking base publicly and top linking mid publicly and low privately, and
# a program in tools/ linking top. Each fault the compiler cannot see is
# made in a fresh copy and must be named with its file and its include or
# link; the tree as it stands passes. (The faults the compiler sees, an
# include of a folder not linked, are include_roots.sh's.)
set -euo pipefail
: "${TALMO_SOURCE_DIR:?}"
check="$TALMO_SOURCE_DIR/tools/check_layers.py"
work=$(mktemp -d /tmp/talmo-layer-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

make_tree() {
  local root=$1
  mkdir -p "$root"/{base,low,mid,top,tools}
  echo '#pragma once' >"$root/base/base.h"
  echo '#include "base/base.h"' >"$root/base/base.cpp"
  echo '#pragma once' >"$root/low/low.h"
  echo '#include "low/low.h"' >"$root/low/low.cpp"
  printf '#pragma once\n#include "base/base.h"\n' >"$root/mid/mid.h"
  echo '#include "mid/mid.h"' >"$root/mid/mid.cpp"
  printf '#pragma once\n#include "mid/mid.h"\n' >"$root/top/top.h"
  printf '#include "top/top.h"\n#include "low/low.h"\n#include "base/base.h"\n' >"$root/top/top.cpp"
  printf '#pragma once\n#include "top/top.h"\n' >"$root/tools/helper.h"
  echo '#include "helper.h"' >"$root/tools/main.cpp"
  {
    printf 'target\tbase\tSTATIC_LIBRARY\t%s/base\nsource\tbase\tbase.cpp\n' "$root"
    printf 'target\tlow\tSTATIC_LIBRARY\t%s/low\nsource\tlow\tlow.cpp\n' "$root"
    printf 'target\tmid\tSTATIC_LIBRARY\t%s/mid\nsource\tmid\tmid.cpp\n' "$root"
    printf 'link\tmid\tbase\npublic\tmid\tbase\n'
    printf 'target\ttop\tSTATIC_LIBRARY\t%s/top\nsource\ttop\ttop.cpp\n' "$root"
    printf 'link\ttop\tmid\nlink\ttop\tlow\npublic\ttop\tmid\npublic\ttop\t$<LINK_ONLY:low>\n'
    printf 'target\tprogram\tEXECUTABLE\t%s\nsource\tprogram\ttools/main.cpp\n' "$root"
    printf 'link\tprogram\ttop\n'
  } >"$root/manifest"
}

# check NAME EXPECTED-LINE [SHELL-COMMAND-MAKING-THE-FAULT]
check() {
  local name=$1 expected=$2 fault=${3:-}
  local root="$work/$name"
  make_tree "$root"
  (cd "$root" && eval "$fault")
  local status=0
  python3 "$check" "$root" "$root/manifest" >"$root/out" 2>&1 || status=$?
  if [ -z "$expected" ]; then
    [ "$status" = 0 ] || fail "$name: the check failed: $(cat "$root/out")"
  else
    [ "$status" = 1 ] || fail "$name: the check answered $status: $(cat "$root/out")"
    grep -qxF "$expected" "$root/out" || fail "$name: expected '$expected', got: $(cat "$root/out")"
  fi
}

check clean ""
check header-of-private-link 'top/top.h:3: #include "low/low.h": a header of top includes low, which top links privately (link it PUBLIC)' \
  'echo "#include \"low/low.h\"" >>top/top.h'
check unused-link 'top/CMakeLists.txt: top links low, and none of its files includes low/' \
  'sed -i "/low/d" top/top.cpp'
check relative-include 'top/top.cpp:4: #include "../mid/mid.h": name it from the top of the tree ("mid/mid.h"), where the include roots see it' \
  'echo "#include \"../mid/mid.h\"" >>top/top.cpp'
echo "layer check: every fault named"
