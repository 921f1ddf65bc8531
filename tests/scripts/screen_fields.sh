#!/usr/bin/env bash
# The screens' fields and their failures in a real terminal: build/talmo in
# a tmux pane of 80x25 under several terminal types, keys sent as a
# terminal sends them (raw bytes for Tab, CR, Shift-Tab and typed text;
# tmux's own sequences for the function keys and Esc). The output-type list
# opens on the entry the field shows; a width shows all three digits and a
# refused one is replaced by the next number; files passed over are told
# before Processing Complete; an I/O failure in the screens is told in a box
# and the session goes on where it was, while /GO still ends at once.
set -euo pipefail

talmo=$TALMO_BINARY
samples=$TALMO_SOURCE_DIR/samples
make_config=$TALMO_SOURCE_DIR/tools/make_config.py

socket="talmo_screen_fields_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

# Waits as wait_for does for the cursor at "column row", counted from 0.
wait_cursor() {
  for _ in $(seq 150); do
    [ "$(tm display -p -t "$pane" '#{cursor_x} #{cursor_y}')" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the cursor is at $(tm display -p -t "$pane" '#{cursor_x} #{cursor_y}'), not $1"
}
tab=$'\t'
enter=$'\r'
back_tab=$'\e[Z'

# talmo on drive $1 with the terminal type $2, from a shell that prints the
# status when it ends; standard error stays on the pane.
start_talmo() {
  local dir=$1 type=$2
  shift 2
  talmo_in_new_pane fields "$dir" "TERM=$type" "$@"
}
title_to_main_screen() {
  wait_for 'Press any key to continue'
  keys Space
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
}
to_editor() {
  keys F5
  wait_for ' TALMO\(tm\) version 2\.0 Edit Configuration '
}
quit_from_main_screen() {
  keys Escape
  wait_for '│Quit TALMO │'
  raw "$enter"
  wait_for "^talmo-status=$1\$"
}
# The entry of the open output-type list that is highlighted: the one whose
# text follows a colour change rather than the frame.
highlighted_type() {
  tm capture-pane -e -p -t "$pane" | sed -n 11,15p | grep -oE $'\e\\[[0-9;]*m(dBase|Quillmere|Formatted|Delimited|Lotus)' |
    sed -E 's/^.*m//'
}

# --- Lotus picked, back to the field, Enter: the list opens on Lotus, and
# Enter keeps it.
type_list_opens_on_the_field() {
  local dir
  dir=$(fresh_drive "list-$1")
  start_talmo "$dir" "$1"
  title_to_main_screen
  raw "$tab$enter"
  wait_for '│dBase               <\.DBF>   │'
  raw L
  wait_for '^│ Output Type : Lotus 1-2-3         <\.WKS> '
  raw "$back_tab$enter"
  wait_for '│Lotus 1-2-3         <\.WKS>   │'
  [ "$(highlighted_type)" = Lotus ] || fail "the list opened on $(highlighted_type), not on the field's Lotus ($1)"
  raw "$enter"
  wait_for '^│ Output Path : A: '
  row 21 | grep -q '^│ Output Type : Lotus 1-2-3         <\.WKS> ' || fail "Enter in the list changed the type ($1)"
  quit_from_main_screen 0
}

# --- The first IGI width (screen row 14, columns 52 to 54): 123 shows whole;
# 0 refused, then 256 shows and is refused too; then 25 is taken.
three_digit_width() {
  local dir
  dir=$(fresh_drive "width-$1")
  start_talmo "$dir" "$1"
  title_to_main_screen
  to_editor
  raw "$tab$tab$tab$tab$tab"
  raw 123
  wait_for '^.{9}│  Surname +Y {11}123 {9}1 '
  wait_cursor "54 13" "not after the three digits ($1)"
  raw "$tab$back_tab"  # 123 accepted, and the width entered again
  raw 0
  raw "$tab"
  wait_for '│ Enter a number from 1 to 255 │'
  keys Space
  wait_for '^.{9}│   Field Name +Want Field  Field Width  Field Gap '
  raw 256
  wait_for '^.{9}│  Surname +Y {11}256 {9}1 '
  raw "$tab"
  wait_for '│ Enter a number from 1 to 255 │'
  keys Space
  raw 25
  wait_for '^.{9}│  Surname +Y {11}25 {10}1 '
  raw "$tab"
  keys F2
  wait_for ' Save Configuration '
  raw "$enter"
  wait_for ' F2 - Save Config, F3 - Load Config, F4 - Done '
  screen_text | grep -q 'Enter a number' && fail "25 refused ($1)"
  # The width saved is what the field showed.
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(d[46] != 25)' "$dir/TALMO.CFG" ||
    fail "the saved width is not 25 ($1)"
  keys Escape
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
  quit_from_main_screen 0
}

# --- Tables named as their outputs would be: both are passed over, and the
# screen says so before Processing Complete; the lines and 99 follow.
passed_over_on_the_screen() {
  local dir
  dir=$(fresh_drive passed)
  mv "$dir/SMITH.GED" "$dir/SMITH.DBF"
  mv "$dir/KOWALSKI.GED" "$dir/KOWALSKI.DBF"
  start_talmo "$dir" "$1"
  title_to_main_screen
  raw 'a:*.dbf'
  keys F4
  wait_for '┌─* 2 files passed over ─*┐'
  wait_for '│ SMITH\.DBF skipped: its output A:SMITH\.DBF is an input file +│'
  wait_for '│ KOWALSKI\.DBF skipped: its output A:KOWALSKI\.DBF is an input file +│'
  screen_text | grep -q 'Processing Complete' && fail "Processing Complete under the passed-over files"
  keys Space
  wait_for '┌ Processing Complete ─┐'
  raw "$enter"
  wait_for '^talmo-status=99$'
  screen_text | grep -qx 'SMITH\.DBF skipped: its output A:SMITH\.DBF is an input file' ||
    fail "no line for SMITH.DBF on standard error"
  cmp -s "$samples/SMITH.GED" "$dir/SMITH.DBF" || fail "SMITH.DBF was written over"
}

# --- Load from no file, Save into no directory, F4 into no directory: each
# told in a box, and the session goes on with its edits.
failures_go_back() {
  local dir
  dir=$(fresh_drive failures)
  start_talmo "$dir" "$1"
  title_to_main_screen
  to_editor
  raw n
  raw "$tab"
  keys F3
  wait_for ' Load Configuration '
  raw 'A:\NONE.CFG'
  raw "$enter"
  wait_for '┌─* File not found ─*┐'
  wait_for '│ Cannot open A:\\NONE\.CFG +│'
  keys Space
  wait_for '^.{9}│  Do you want Headers\? : N '
  wait_cursor "53 6" "not back on the second field"
  keys F2
  wait_for ' Save Configuration '
  raw 'A:\NODIR\TALMO.CFG'
  raw "$enter"
  wait_for '┌─* Path not found ─*┐'
  wait_for '│ Cannot write A:\\NODIR\\TALMO\.CFG +│'
  keys Space
  wait_for ' F2 - Save Config, F3 - Load Config, F4 - Done '
  keys Escape
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
  raw "$tab$tab"
  raw 'a:\nowhere\'
  keys F4
  wait_for '┌─* Path not found ─*┐'
  wait_for '│ Cannot create A:\\NOWHERE\\(SMITH|KOWALSKI)\.DBF +│'
  keys Space
  wait_for '^│ Output Path : A:\\NOWHERE\\ +│$'
  # The path mended, F4 converts with the session's settings (no headers).
  raw "$tab$tab"
  raw 'a:'
  keys F4
  wait_for '┌ Processing Complete ─┐'
  raw "$enter"
  wait_for '^talmo-status=0$'
  screen_text | grep -q '^talmo: cannot open A:\\NONE\.CFG' || fail "no line for the failed load on standard error"
  screen_text | grep -q '^talmo: cannot create A:\\NOWHERE\\' || fail "no line for the failed create on standard error"
  [ -s "$dir/SMITH.DBF" ] && [ -s "$dir/KOWALSKI.DBF" ] || fail "the mended pass wrote nothing"
}

# --- /GO in the terminal still ends at the failure, with its status.
batch_still_ends() {
  local dir
  dir=$(fresh_drive batch)
  # The output path, after the fixed part (118 bytes) and the input mask.
  python3 - "$dir/TALMO.CFG" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
at = 118 + 1 + len(b"A:*.GED")
assert data[at:at + 3] == b"\x02A:"
open(sys.argv[1], "wb").write(data[:at] + b"\x0aA:NOWHERE\\" + data[at + 3:])
EOF
  start_talmo "$dir" "$1" /GO
  wait_for '^talmo-status=3$'
  screen_text | grep -qx 'Path not found' || fail "/GO did not print Path not found"
}

for type in tmux-256color xterm-256color screen; do
  type_list_opens_on_the_field "$type"
  three_digit_width "$type"
done
passed_over_on_the_screen xterm-256color
failures_go_back tmux-256color
batch_still_ends screen
echo "the screens' fields in a terminal: all checks passed"
