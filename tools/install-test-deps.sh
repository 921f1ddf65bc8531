#!/usr/bin/env bash
# Installs the Debian packages the tests need, when they are missing.
# Safe to run again; needs root (sessions and CI run as root).
set -euo pipefail

# The readers that open our files in the interop tests, the compiler for the
# fuzz targets, and tmux for the terminal runs; ncurses for the terminal
# adapter itself.
packages=(
  cmake ninja-build g++ libgtest-dev libgmock-dev libncurses-dev pkg-config
  clang libclang-rt-14-dev
  python3 python3-dbfread
  gdal-bin
  gnumeric
  tmux
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
