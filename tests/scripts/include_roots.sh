#!/usr/bin/env bash
# The include roots (cmake/include_roots.cmake) on a small tree of its own,
# built with CMake and Ninja: base <- mid <- top, mid linking base publicly
# and top linking mid publicly and low privately, and a program in tools/
# linking top. The tree as it stands builds; each wrong include, made in
# turn, stops the build of its file with the include not found. Then the
# program's own build: no compile command is given the whole source tree.
set -euo pipefail
: "${TALMO_SOURCE_DIR:?}" "${TALMO_BINARY:?}"
work=$(mktemp -d /tmp/talmo-include-roots-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree="$work/tree"
mkdir -p "$tree"/{base,low,mid,top,tools}
cat >"$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(roots LANGUAGES CXX)
include($TALMO_SOURCE_DIR/cmake/include_roots.cmake)
foreach(folder base low mid top)
  add_subdirectory(\${folder})
  talmo_include_root(\${folder})
endforeach()
add_executable(program tools/main.cpp)
target_link_libraries(program PRIVATE top)
CMAKE
for folder in base low mid top; do
  echo "add_library($folder STATIC $folder.cpp)" >"$tree/$folder/CMakeLists.txt"
  printf '#pragma once\ninline int %s() { return 1; }\n' "$folder" >"$tree/$folder/$folder.h"
  printf '#include "%s/%s.h"\n' "$folder" "$folder" >"$tree/$folder/$folder.cpp"
done
echo 'target_link_libraries(mid PUBLIC base)' >>"$tree/mid/CMakeLists.txt"
echo 'target_link_libraries(top PUBLIC mid PRIVATE low)' >>"$tree/top/CMakeLists.txt"
echo '#include "base/base.h"' >>"$tree/mid/mid.h"
echo '#include "mid/mid.h"' >>"$tree/top/top.h"
printf '#include "low/low.h"\n#include "base/base.h"\n' >>"$tree/top/top.cpp"
printf '#pragma once\n#include "top/top.h"\n' >"$tree/tools/helper.h"
printf '#include "helper.h"\nint main() { return top() + mid() + base() - 3; }\n' >"$tree/tools/main.cpp"

cmake -S "$tree" -B "$work/build" -G Ninja >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
build() { cmake --build "$work/build" --target "$1" >"$work/build.log" 2>&1; }
build program || { cat "$work/build.log"; fail "the tree as it stands does not build"; }

# wrong NAME TARGET FILE INCLUDE: FILE with INCLUDE added must not compile
# for TARGET, for want of INCLUDE; the tree builds again without it.
wrong() {
  local name=$1 target=$2 file=$3 include=$4
  cp "$tree/$file" "$work/saved"
  echo "#include \"$include\"" >>"$tree/$file"
  if build "$target"; then fail "$name: $target built with $file including $include"; fi
  grep -qF "$include: No such file or directory" "$work/build.log" || { cat "$work/build.log"; fail "$name: not for want of $include"; }
  cp "$work/saved" "$tree/$file"
  build program || { cat "$work/build.log"; fail "$name: the tree does not build again"; }
}

wrong upward base base/base.cpp mid/mid.h
wrong through-private-link program tools/main.cpp low/low.h
wrong folder-without-library top top/top.cpp tools/helper.h

# A header that includes a privately linked folder compiles in its own
# library and fails for whoever includes it.
echo '#include "low/low.h"' >>"$tree/top/top.h"
build top || { cat "$work/build.log"; fail "header-of-private-link: top does not build"; }
if build program; then fail "header-of-private-link: the program built with top.h including low/"; fi
grep -qF 'low/low.h: No such file or directory' "$work/build.log" || { cat "$work/build.log"; fail "header-of-private-link: not for want of low/low.h"; }

# The program's build gives no file the top of the tree as an include path.
commands="$(dirname "$TALMO_BINARY")/compile_commands.json"
[ -s "$commands" ] || fail "no $commands"
python3 - "$commands" "$TALMO_SOURCE_DIR" <<'PY' || fail "a compile command includes the whole tree"
import json, os, shlex, sys
root = os.path.realpath(sys.argv[2])
bad = []
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    for i, word in enumerate(words):
        path = words[i + 1] if word in ("-I", "-isystem", "-iquote") else word[2:] if word.startswith("-I") else None
        if path is not None and os.path.realpath(path) == root:
            bad.append(entry["file"])
for file in bad:
    print(f"{file} is compiled with the top of the tree as an include path")
sys.exit(1 if bad else 0)
PY
echo "include roots: every wrong include stops the build"
