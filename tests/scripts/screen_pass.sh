#!/usr/bin/env bash
# A pass in the screens and the answers around it, in a real terminal:
# every file is converted in its turn (directory order), so while a large
# file is being converted the files after it are untouched; after "Next
# file" the box closes at once and the progress window says "Closing
# HUGE0.XLSX" while the workbook is finished, and an Esc and "Next file"
# typed meanwhile stop the next file; Esc in the directory list gives the
# field back as typed; a Load of a file that is no configuration file says
# so and leaves the editor as it was.
set -euo pipefail

talmo=$TALMO_BINARY
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
samples=$TALMO_SOURCE_DIR/samples
make_config=$TALMO_SOURCE_DIR/tools/make_config.py
[ -x "$gen" ] || { echo "FAIL: no $gen"; exit 1; }

socket="talmo_screen_pass_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

main_screen() { wait_for '^│ Input File\(s\) : '; }
start_talmo() {
  talmo_in_new_pane pass "$1" "TERM=xterm"
  wait_for 'Press any key to continue'
  keys Space
  main_screen
}
quit_from_main_screen() {
  keys Escape
  wait_for '│Quit TALMO │'
  keys Enter
  wait_for '^talmo-status=0$'
}
# The directory's entries in the order a directory search gives them.
listed() { python3 -c 'import os, sys; print("\n".join(os.listdir(sys.argv[1])))' "$1"; }

# --- The pass in its order, the stop prompt and the closing workbook.
pass_in_order() {
  local dir name large after=() before=() i shown started elapsed
  dir=$work/order
  mkdir -p "$dir"
  python3 "$make_config" "$dir/TALMO.CFG" 7  # Excel workbook
  # The directory's own order decides, which no name does: the large file
  # is renamed until small files come both before and after it.
  for i in 1 2 3 4 5 6; do cp "$samples/SMITH.GED" "$dir/S$i.GED"; done
  "$gen" igi 600000000 11 >"$dir/HUGE0.GED"
  large=HUGE0
  i=0
  while :; do
    after=()
    before=()
    local seen_large=0
    for name in $(listed "$dir" | grep '\.GED$'); do
      if [ "$name" = "$large.GED" ]; then seen_large=1
      elif [ $seen_large = 1 ]; then after+=("${name%.GED}")
      else before+=("${name%.GED}"); fi
    done
    [ ${#after[@]} -eq 0 ] || [ ${#before[@]} -eq 0 ] || break
    i=$((i + 1))
    [ $i -lt 200 ] || break
    mv "$dir/$large.GED" "$dir/HUGE$i.GED"
    large=HUGE$i
  done
  [ ${#after[@]} -gt 0 ] && [ ${#before[@]} -gt 0 ] || fail "no order with small files both sides of the large one"
  for name in "${before[@]}" "${after[@]}"; do echo untouched >"$dir/$name.XLSX"; done

  start_talmo "$dir"
  keys F4
  # Well into the large file, so that its workbook takes a while to close.
  wait_for 'Lines Processed : +([89][0-9]{6}|[0-9]{8})' 900
  keys Escape
  wait_for '┌Processing Stopped─┐'
  for name in "${before[@]}"; do
    [ "$(head -c 2 "$dir/$name.XLSX")" = PK ] || fail "$name.XLSX, before the large file, is not converted"
  done
  for name in "${after[@]}"; do
    [ "$(cat "$dir/$name.XLSX")" = untouched ] || fail "$name.XLSX, after the large file, was written before its turn"
  done

  # "Next file": the box goes, and the window tells the closing while the
  # workbook is not yet in its place.
  started=$(date +%s%N)
  keys N
  for _ in $(seq 300); do
    shown=$(screen_text)
    if ! grep -q 'Processing Stopped' <<<"$shown" && grep -q "Closing $large\.XLSX" <<<"$shown"; then break; fi
    sleep 0.01
  done
  elapsed=$((($(date +%s%N) - started) / 1000000))
  grep -q "Closing $large\.XLSX" <<<"$shown" || fail "never saw Closing $large.XLSX"
  grep -q 'Processing Stopped' <<<"$shown" && fail "the box stayed up"
  [ ! -s "$dir/$large.XLSX" ] || fail "the workbook was whole before the window said Closing"
  echo "the box closed and Closing showed ${elapsed} ms after Next file"
  # Typed while the workbook closes: for the next file.
  keys Escape
  keys N
  wait_for '┌ Processing Complete ─┐' 600
  keys C  # Convert more files
  wait_for '^│ Input File\(s\) : '
  quit_from_main_screen
  screen_text | grep -qxE "$large\.GED \(IGI\) -> $large\.XLSX: [0-9]+ records, stopped" ||
    fail "the large file was not told as stopped"
  screen_text | grep -qx "${after[0]}.GED (IGI) -> ${after[0]}.XLSX: 0 records, stopped" ||
    fail "the Esc and Next file typed while the workbook closed did not stop ${after[0]}.GED"
  [ "$(head -c 2 "$dir/$large.XLSX")" = PK ] || fail "$large.XLSX is no workbook"
}

# --- Esc in the directory list: the field as typed, no "*" added.
directory_list_esc() {
  local dir
  dir=$(fresh_drive list)
  mkdir "$dir/O6"
  start_talmo "$dir"
  keys -l 'A:\O6\'
  keys Enter
  wait_for '─ A:\\O6\\\*\.GED ─'
  keys Escape
  wait_for '^│ Input File\(s\) : A:\\O6\\ +│$'
  quit_from_main_screen
}

# --- F3 on a file that is no configuration file.
foreign_load() {
  local dir before
  dir=$(fresh_drive load)
  start_talmo "$dir"
  keys F5
  wait_for ' Edit Configuration '
  before=$(screen_text)
  keys F3
  wait_for ' Load Configuration '
  keys -l 'A:\SMITH.GED'
  keys Enter
  wait_for 'A:\\SMITH\.GED is not a TALMO configuration file'
  keys Space
  wait_for ' F2 - Save Config, F3 - Load Config, F4 - Done '
  [ "$(screen_text)" = "$before" ] || fail "the editor is not as it was after the foreign Load"
  keys Escape
  main_screen
  quit_from_main_screen
}

pass_in_order
directory_list_esc
foreign_load
echo "screen pass: in order, the closing told, the list and the load as they should be"
