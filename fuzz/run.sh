#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each one for
# SECONDS seconds; any crash, failed property, leak, timeout or running out
# of memory makes the script fail, with the input kept under
# <build>/fuzz-run/artifacts/ until the next run.
#   bash fuzz/run.sh [SECONDS]     (default 60)
#   FUZZ_JOBS=N                    N fuzzing processes per target (fork mode)
#   TALMO_FUZZ_BUILD_DIR=DIR       build elsewhere than build-fuzz/
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
build=${TALMO_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_convert fuzz_config fuzz_keys talmo

# The corpora grow from run to run; seeds and failed inputs are this run's.
work="$build/fuzz-run"
rm -rf "$work/seeds" "$work/artifacts"
mkdir -p "$work/corpus/convert" "$work/corpus/config" "$work/corpus/keys" "$work/artifacts" "$work/seeds/convert" \
  "$work/seeds/config" "$work/seeds/keys"

# Input seeds: each sample with five trailing bytes that choose the output
# formats, the settings and how the threaded run is cut (fuzz_convert.cpp
# reads them from the end). The third byte from the end picks the formats:
# 8k gives type k to both converters (0 none, 6 CSV).
for sample in samples/*.GED; do
  base=$(basename "$sample" .GED)
  for choice in '\000\000\000' '\010\003\000' '\020\007\045' '\030\013\372' '\040\166\032' \
                '\050\203\063' '\060\043\000' '\011\060\017' '\023\001\100' '\004\001\100'; do
    { cat "$sample"; printf '\001\007'; printf "$choice"; } >"$work/seeds/convert/$base-$(printf "$choice" | od -An -tx1 | tr -d ' ')"
  done
  # Its UTF-16 copies, little endian with a mark, big endian without.
  { printf '\377\376'; iconv -f ASCII -t UTF-16LE "$sample"; printf '\001\007\060\043\000'; } \
    >"$work/seeds/convert/$base-utf16le"
  { iconv -f ASCII -t UTF-16BE "$sample"; printf '\001\007\010\003\000'; } >"$work/seeds/convert/$base-utf16be"
done

# Configuration seeds: the file the program writes for the defaults, and
# variants of it (each output type, cut short, foreign, an over-long mask).
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A pass with no input file: it makes the configuration, and ends with the
# status of a mask that matches nothing.
TALMO_DRIVE_A="$home" "$build/talmo" /GO "C=A:TALMO.CFG" >/dev/null 2>&1 || [ $? = 66 ]
cfg="$home/TALMO.CFG"
cp "$cfg" "$work/seeds/config/default"
for type in 1 2 3 4 5 7; do
  cp "$cfg" "$work/seeds/config/type$type"
  printf "\\00$type" | dd of="$work/seeds/config/type$type" bs=1 seek=9 conv=notrunc status=none
done
head -c 100 "$cfg" >"$work/seeds/config/short"
{ printf 'talmo20'; tail -c +8 "$cfg"; } >"$work/seeds/config/foreign"
{ head -c 118 "$cfg"; printf '\137A:\\'; printf 'G%.0s' $(seq 1 86); printf '\\*.GED'; tail -c +127 "$cfg"; } \
  >"$work/seeds/config/longmask"

# Key seeds: what a terminal sends, cut and whole, after a byte that picks
# the character set and the key after it.
printf '\000\033[15~\303\251' >"$work/seeds/keys/utf8"
printf '\001\351\033\351a' >"$work/seeds/keys/latin1"
printf '\002\202\033[M \240!' >"$work/seeds/keys/cp437"
printf '\003ab\303\033[[D\342\202c\360\237\230' >"$work/seeds/keys/cut"
printf '\004\033[<0;11;4M\033\033[A\233\033O' >"$work/seeds/keys/sequences"

status=0
run_target() {
  local name=$1
  shift
  local args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -print_final_stats=1
              -artifact_prefix="$work/artifacts/$name-" "$@")
  if [ "$jobs" -gt 1 ]; then
    args+=(-fork="$jobs" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
  fi
  echo "== fuzz_$name for ${seconds}s"
  if ! "$build/fuzz_$name" "${args[@]}" "$work/corpus/$name" "$work/seeds/$name"; then
    echo "fuzz_$name failed" >&2
    status=1
  fi
}
run_target convert -max_len=16384 -dict=fuzz/convert.dict
run_target config -max_len=2048
run_target keys -max_len=512

if [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "inputs that failed are kept in $work/artifacts:" >&2
  ls -l "$work/artifacts" >&2
  status=1
fi
exit $status
