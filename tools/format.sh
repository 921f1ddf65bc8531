#!/usr/bin/env bash
# Lays out every C and C++ file of the tree by .clang-format, or with
# --check says which files are not laid out so and fails.
#   bash tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash tools/install-packages.sh clang-format
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files laid out by .clang-format"
else
  clang-format -i "${files[@]}"
fi
