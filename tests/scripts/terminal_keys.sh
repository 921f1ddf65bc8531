#!/usr/bin/env bash
# What real keyboards and terminals send, to the real program in a tmux pane
# of 80x25 under several terminal types: Alt+key and escape sequences the
# terminal type does not list, Ctrl-V Ctrl-J, Ctrl-S, keys while the
# terminal is too small, host names in UTF-8, and the current field in
# monochrome. Keys go in with send-keys, raw sequences with send-keys -l.
set -euo pipefail

talmo=$TALMO_BINARY
samples=$TALMO_SOURCE_DIR/samples
make_config=$TALMO_SOURCE_DIR/tools/make_config.py

socket="talmo_keys_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

# Lets the program take what was sent before the next look.
settle() { sleep 0.3; }

# talmo on drive $1 with the terminal type $2, from a shell in a fresh
# pane; the shell prints the status when talmo ends. A pane has no console
# mouse server: NCURSES_GPM_TERMS keeps curses from loading its library for
# TERM=linux (which leaks a few bytes, and would fail a sanitizer's run).
start_talmo() {
  local dir=$1 type=$2
  shift 2
  talmo_in_new_pane keys "$dir" "TERM=$type NCURSES_GPM_TERMS=" "$@"
  wait_for 'Press any key to continue'
  keys Space
  main_screen
}
main_screen() { wait_for '^│ Input File\(s\) : A:\*\.GED +│$'; }
field_1_is() {
  local shown
  shown=$(row 4 | sed -E 's/^│ Input File\(s\) : (.*[^ ])? +│$/\1/')
  [ "$shown" = "$1" ] || fail "field 1 shows '$shown', not '$1'"
}
quit() {
  keys Escape
  wait_for '│Quit TALMO │'
  keys Enter
  wait_for '^talmo-status=0$'
}

# --- Alt+letter and sequences the terminal type does not list: nothing.
# Anything taken as Esc would open the quit question, anything typed would
# stand in field 1.
unlisted_sequences() {
  local dir type sequence f4
  for type in xterm linux screen vt220 rxvt; do
    dir=$(fresh_drive "alt-$type")
    start_talmo "$dir" "$type"
    keys M-a
    settle
    keys M-x
    settle
    keys End
    settle
    keys Home
    settle
    for sequence in $'\e[4~' $'\e[1~' $'\e[1;5A' $'\e[99~' $'\e[24~' $'\e\e[A' $'\eOz'; do
      raw "$sequence"
      settle
    done
    screen_text | grep -q 'Quit TALMO' && fail "$type: the quit question opened"
    field_1_is 'A:*.GED'
    # F4 in the tmux form (Esc O S) and the Linux console's (Esc [ [ D)
    # converts, whatever the type says.
    for f4 in $'\eOS' $'\e[[D' $'\e[14~'; do
      keys Tab BTab  # entered again, field 1 takes a new text
      raw "A:SMITH.GED"
      settle
      rm -f "$dir/SMITH.DBF"
      raw "$f4"
      wait_for '┌ Processing Complete ─┐'
      [ -s "$dir/SMITH.DBF" ] || fail "$type: F4 as $(printf %q "$f4") converted nothing"
      keys C
      wait_for '^│ Input File\(s\) : '
    done
    keys Escape
    wait_for '│Quit TALMO │'
    keys Enter
    wait_for '^talmo-status=0$'
  done
}

# --- Esc on its own is still the quit command.
lone_esc() {
  local dir
  dir=$(fresh_drive esc)
  start_talmo "$dir" xterm
  quit
}

# --- Ctrl-V Ctrl-J is LF, Ctrl-V Enter CR, in a delimiter field; saved so.
literal_line_feed() {
  local dir
  dir=$(fresh_drive lf)
  start_talmo "$dir" xterm
  keys F5
  wait_for ' TALMO\(tm\) version 2\.0 Edit Configuration '
  keys Tab Tab Tab C-v Enter C-v C-j
  wait_for 'Record Delimiter : ♪◙ '
  keys F2
  wait_for ' Save Configuration '
  keys Enter
  wait_for ' F2 - Save Config, F3 - Load Config, F4 - Done '
  python3 - "$dir/TALMO.CFG" <<'EOF' || fail "the record delimiter saved is not CR LF"
import sys
data = open(sys.argv[1], "rb").read()
assert b"\x02\r\n" in data, data
EOF
  keys Escape
  main_screen
  quit
}

# --- Ctrl-S stops nothing: the editor opens, and the quit does not block.
flow_control() {
  local dir
  dir=$(fresh_drive xon)
  start_talmo "$dir" xterm
  keys C-s
  settle
  keys F5
  wait_for ' TALMO\(tm\) version 2\.0 Edit Configuration ' 50
  keys Escape
  main_screen
  quit
  tm send-keys -t "$pane" "stty -a | tr ' ;' '\n\n' | grep -xE -- '-?ixon'" Enter
  wait_for '^ixon$'
}

# --- Too small: keys do nothing until the terminal is large enough again.
too_small() {
  local dir
  dir=$(fresh_drive small)
  start_talmo "$dir" xterm
  tm resize-window -t "$pane" -x 60 -y 20
  wait_for '^TALMO needs a terminal of at least 80x25 \(now 60x20\)$'
  keys x F4
  settle
  keys Escape
  settle
  tm resize-window -t "$pane" -x 80 -y 25
  main_screen
  field_1_is 'A:*.GED'
  sleep 1
  screen_text | grep -qE 'Processing|Quit TALMO' && fail "keys typed on the small terminal acted"
  ls "$dir"/*.DBF >/dev/null 2>&1 && fail "F4 on the small terminal converted"
  # Ctrl-C still ends the program.
  tm resize-window -t "$pane" -x 60 -y 20
  wait_for '^TALMO needs a terminal of at least 80x25'
  keys C-c
  wait_for '^talmo-status=130$'
}

# --- Host names in UTF-8: é as itself, what code page 437 lacks as ?.
utf8_names() {
  local dir listed
  dir=$(fresh_drive names)
  mv "$dir/SMITH.GED" "$dir/café.GED"
  mv "$dir/KOWALSKI.GED" "$dir/日本.GED"
  start_talmo "$dir" xterm
  keys Enter
  wait_for '─ A:\*\.GED ─'
  listed=$(screen_text | sed -n 5,20p)
  grep -q 'café\.GED' <<<"$listed" || fail "café.GED not listed as itself"
  grep -q '??\.GED' <<<"$listed" || fail "日本.GED not listed with stand-ins"
  ! grep -q '├' <<<"$listed" || fail "a name shown as its bytes"
  keys Escape
  main_screen
  keys F4
  wait_for '┌ Processing Complete ─┐'
  keys Q
  wait_for '^talmo-status=0$'
  [ -s "$dir/café.DBF" ] || fail "no café.DBF: $(ls "$dir")"
  screen_text | grep -qxE 'café\.GED \(IGI\) -> café\.DBF: [0-9]+ records' || fail "the note does not name café.GED"
  # Typed with é (upper-cased to É), the name finds the host's é.
  rm -f "$dir"/*.DBF
  start_talmo "$dir" xterm
  raw 'a:café.ged'
  keys F4
  wait_for '┌ Processing Complete ─┐'
  keys Q
  wait_for '^talmo-status=0$'
  [ -s "$dir/café.DBF" ] || fail "the typed name did not find café.GED: $(ls "$dir")"
}

# --- Monochrome: the current field in reverse, the others not.
monochrome_current_field() {
  local dir styled
  dir=$(fresh_drive mono)
  start_talmo "$dir" xterm /MONO
  styled=$(tm capture-pane -e -p -t "$pane")
  grep -q $'\e\\[7mA:\\*\\.GED' <<<"$(sed -n 4p <<<"$styled")" || fail "the current field is not in reverse"
  ! grep -q $'\e\\[7m' <<<"$(sed -n 23p <<<"$styled")" || fail "another field is in reverse too"
  quit
}

unlisted_sequences
lone_esc
literal_line_feed
flow_control
too_small
utf8_names
monochrome_current_field
echo "terminal keys: all checks passed"
