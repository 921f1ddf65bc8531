#!/usr/bin/env bash
# The real program in a tmux pane under any byte and any signal: bytes that
# are no UTF-8 (or no character of the locale's set) cost nothing but
# themselves, so F5 still opens the editor after them; a Latin-1 terminal's
# letters are those letters; Ctrl-\, a hang-up and Ctrl-C give the terminal
# back (its modes as `stty -g` had them, the cursor, the alternate screen,
# mouse reports off) under xterm, and under linux and vt220, which have no
# alternate screen, the screen is cleared before the closing message, as at
# a normal quit.
set -euo pipefail

talmo=$TALMO_BINARY
samples=$TALMO_SOURCE_DIR/samples
make_config=$TALMO_SOURCE_DIR/tools/make_config.py

socket="talmo_bytes_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

main_screen() { wait_for '^│ Input File\(s\) : A:\*\.GED +│$'; }
# talmo on drive $1 with the terminal type $2 and the locale $3, its line
# settings as `stty -g` has them written to $1/stty.before first.
start_talmo() {
  local dir=$1 type=$2 lang=$3
  talmo_in_new_pane bytes "$dir" "stty -g >'$dir/stty.before'; LANG=$lang TERM=$type NCURSES_GPM_TERMS="
  wait_for 'Press any key to continue'
  keys Space
  main_screen
}
# Sends bytes given in hex, one send each.
bytes() {
  local byte
  for byte in "$@"; do keys -H "$byte"; done
}
editor_opens_and_quit() {
  keys F5
  wait_for 'Edit Configuration'
  keys Escape
  wait_for '^│ Input File\(s\) : '
  keys Escape
  wait_for '│Quit TALMO │'
  keys Enter
  wait_for '^talmo-status=0$'
}
given_back() {  # $1: what for
  local dir=$2
  [ "$(tm display -p -t "$pane" '#{alternate_on} #{cursor_flag} #{mouse_any_flag}')" = "0 1 0" ] ||
    fail "$1: alternate screen, hidden cursor or mouse reports left behind"
  keys "stty -g >'$dir/stty.after'; echo stty-saved" Enter
  wait_for '^stty-saved$'
  cmp -s "$dir/stty.before" "$dir/stty.after" ||
    fail "$1: the line settings are $(cat "$dir/stty.after"), not $(cat "$dir/stty.before")"
}
no_frame_left() {
  ! screen_text | grep -q '[│═▒╒]' || fail "$1: the screens' frames are still on the screen"
}
talmo_pid() {
  local shell
  shell=$(tm display -p -t "$pane" '#{pane_pid}')
  ps -o pid= --ppid "$shell" | tr -d ' '
}

# --- Bytes that are no UTF-8, each then F5.
bad_bytes() {
  local dir sent
  dir=$(fresh_drive bad)
  for sent in e9 80 "c3 41" "ff fe fd" "c3 e2 82 f0 9f 98"; do
    start_talmo "$dir" xterm C.UTF-8
    # shellcheck disable=SC2086
    bytes $sent
    # The letter after a cut sequence is typed into the field.
    [ "$sent" != "c3 41" ] || wait_for '^│ Input File\(s\) : A +│$'
    editor_opens_and_quit
  done
  # A paste of UTF-8 with sequences cut short, in one piece.
  start_talmo "$dir" xterm C.UTF-8
  keys Tab BTab
  keys -H 41 3a c3 a9 e2 82 53 c3 e4 b8 4d f0 9f 98 49 54 48 80 2e 47 45 44
  wait_for '^│ Input File\(s\) : A:ÉSMITH\.GED +│$'
  editor_opens_and_quit
  # Enough bytes to fill any buffer a read might wait on.
  start_talmo "$dir" xterm C.UTF-8
  # shellcheck disable=SC2046
  keys -H $(printf 'e9 %.0s' $(seq 1 1500))
  sleep 0.2
  screen_text | grep -q 'Quit TALMO' && fail "bytes that are no UTF-8 were taken for Esc"
  editor_opens_and_quit
}

# --- A Latin-1 terminal (the locale need not be installed: its name says
# it): é typed as the byte E9 is é.
latin1_letters() {
  local dir
  dir=$(fresh_drive latin1)
  start_talmo "$dir" xterm de_DE.ISO-8859-1
  keys Tab BTab
  bytes 41 3a e9 2e 47 45 44
  wait_for '^│ Input File\(s\) : A:É\.GED +│$'
  editor_opens_and_quit
}

# --- Signals give the terminal back. Ctrl-\ and Ctrl-C as typed, the
# hang-up sent as a closed window would.
signals() {
  local dir type signal number
  dir=$(fresh_drive signals)
  for type in xterm linux vt220; do
    for signal in QUIT HUP INT; do
      number=$(kill -l "$signal")
      start_talmo "$dir" "$type" C.UTF-8
      case $signal in
        QUIT) keys 'C-\' ;;
        INT) keys C-c ;;
        HUP) kill -HUP "$(talmo_pid)" ;;
      esac
      wait_for "^talmo-status=$((128 + number))\$"
      screen_text | grep -qx "Stopped by signal $number" || fail "$type SIG$signal: no closing message"
      no_frame_left "$type SIG$signal"
      if [ "$type" != xterm ]; then
        # Cleared, and the message at the top left.
        [ "$(row 1)" = "Stopped by signal $number" ] || fail "$type SIG$signal: row 1 is '$(row 1)'"
      fi
      given_back "$type SIG$signal" "$dir"
    done
  done
  [ -z "$(find "$dir" -name 'core*')" ] || fail "a core file was written"
}

# --- A normal quit on a terminal without an alternate screen: cleared, the
# shell's next line at the top.
quit_clears() {
  local dir type
  dir=$(fresh_drive quit)
  for type in linux vt220; do
    start_talmo "$dir" "$type" C.UTF-8
    keys Escape
    wait_for '│Quit TALMO │'
    keys Enter
    wait_for '^talmo-status=0$'
    [ "$(row 1)" = "talmo-status=0" ] || fail "$type quit: row 1 is '$(row 1)'"
    no_frame_left "$type quit"
    given_back "$type quit" "$dir"
  done
}

bad_bytes
latin1_letters
signals
quit_clears
echo "terminal bytes: bad bytes cost only themselves, every signal gave the terminal back"
