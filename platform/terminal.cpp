#include "platform/terminal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include "platform/code_page_437.h"
#include "platform/terminal_restore.h"

namespace talmo {
namespace {

// How long the rest of an escape sequence may take to follow its Esc
// before the Esc counts as the Esc key: longer than a terminal or a link
// takes between the bytes of one key, shorter than a person between two.
constexpr int kSequenceWaitMs = 40;
constexpr int kMostFailedReads = 1000;

// Button-event mouse tracking: the terminal reports motion while a button
// is held, which ncurses alone asks only of some terminal types.
constexpr char kDragReportsOn[] = "\033[?1002h";
constexpr char kDragReportsOff[] = "\033[?1002l";
constexpr char kMouseReportsOff[] = "\033[?1002l\033[?1000l\033[?1006l";

std::string TerminfoString(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1))) return {};
  return value;
}

int TerminfoNumber(const char* name) {
  int value = tigetnum(name);
  return value < 0 ? 0 : value;
}

// Colours count only with the pairs to show every foreground on every
// background: 16 x 8 or 8 x 8.
int UsableColours(int colours, int pairs) {
  if (colours >= 16 && pairs >= 128) return 16;
  if (colours >= 8 && pairs >= 64) return 8;
  return 0;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The keys the terminal type's description names, taken as it says where it
// differs from the forms every terminal is read with.
void DefineTerminfoKeys(InputDecoder& decoder) {
  struct Named {
    const char* capability;
    TerminalKey key;
  };
  static constexpr Named kKeys[] = {
      {"kcuu1", TerminalKey::kUp},     {"kcud1", TerminalKey::kDown},    {"kcub1", TerminalKey::kLeft},
      {"kcuf1", TerminalKey::kRight},  {"khome", TerminalKey::kHome},    {"kend", TerminalKey::kEnd},
      {"kich1", TerminalKey::kInsert}, {"kdch1", TerminalKey::kDelete},  {"kpp", TerminalKey::kPageUp},
      {"knp", TerminalKey::kPageDown}, {"kcbt", TerminalKey::kShiftTab}, {"kent", TerminalKey::kEnter},
      {"kf1", TerminalKey::kF1},       {"kf2", TerminalKey::kF2},        {"kf3", TerminalKey::kF3},
      {"kf4", TerminalKey::kF4},       {"kf5", TerminalKey::kF5},        {"kf6", TerminalKey::kF6},
      {"kf7", TerminalKey::kF7},       {"kf8", TerminalKey::kF8},        {"kf9", TerminalKey::kF9},
      {"kf10", TerminalKey::kF10},     {"kf11", TerminalKey::kF11},      {"kf12", TerminalKey::kF12},
  };
  for (const Named& named : kKeys) {
    const std::string sequence = TerminfoString(named.capability);
    if (!sequence.empty()) decoder.Define(sequence, named.key);
  }
}

// Flow control (Ctrl-S, Ctrl-Q) and the translation of CR and LF off, so
// those keys reach the program as typed; the literal-next and other
// extensions off too, so Ctrl-V is the program's. Signals stay on.
void TakeKeysAsTyped(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
  settings.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  tcsetattr(fd, TCSANOW, &settings);
}

// A terminal that hung up or was closed: nothing more will come from it.
bool Gone(int fd) {
  pollfd polled{fd, POLLIN, 0};
  if (poll(&polled, 1, 0) < 0) return errno != EINTR;
  return (polled.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The character set the user's terminal sends: the locale's, also when the
// locale is not installed here and only its name says it ("de_DE.ISO-8859-1").
// Called with the user's locale set, if it could be.
std::string TerminalCodeset(bool locale_set) {
  if (locale_set) return nl_langinfo(CODESET);
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string_view name(value);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return std::string(name.substr(0, name.find('@')));
  }
  return {};
}

std::optional<TerminalMouse> MouseReport(const MEVENT& event) {
  TerminalMouse report;
  report.x = event.x;
  report.y = event.y;
  const mmask_t state = event.bstate;
  if (state & BUTTON4_PRESSED) {
    report.action = TerminalMouse::Action::kWheelUp;
  } else if (state & BUTTON5_PRESSED) {
    report.action = TerminalMouse::Action::kWheelDown;
  } else if (state & REPORT_MOUSE_POSITION) {
    report.action = TerminalMouse::Action::kMotion;
  } else if (state & (BUTTON1_PRESSED | BUTTON2_PRESSED | BUTTON3_PRESSED)) {
    report.action = TerminalMouse::Action::kPress;
  } else if (state & (BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED)) {
    report.action = TerminalMouse::Action::kRelease;
  } else {
    return std::nullopt;
  }
  return report;
}

}  // namespace

struct Terminal::Session {
  int fd = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  termios found{};
  std::string found_locale;
  std::string reset;
  std::string closing_clear;  // for a terminal without an alternate screen
  bool drag_reports = false;
  int pair_stride = 8;  // foreground colours per background in the pair table

  ~Session() {
    if (screen != nullptr) delscreen(screen);
    if (out != nullptr) fclose(out);
    if (in != nullptr) fclose(in);
    if (!found_locale.empty()) setlocale(LC_CTYPE, found_locale.c_str());
  }
};

Terminal::Terminal(CellScreen& screen, ColourChoice choice) : screen_(screen), choice_(choice) {}

Terminal::~Terminal() { Stop(); }

bool Terminal::Start() {
  if (session_) return true;
  auto session = std::make_unique<Session>();
  session->fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (session->fd < 0) return false;
  const int in_fd = dup(session->fd);
  session->out = fdopen(session->fd, "w");
  session->in = in_fd < 0 ? nullptr : fdopen(in_fd, "r");
  if (session->out == nullptr || session->in == nullptr) {
    if (session->out == nullptr) close(session->fd);
    if (session->in == nullptr && in_fd >= 0) close(in_fd);
    return false;
  }
  if (tcgetattr(session->fd, &session->found) != 0) return false;

  // Keys are read in the character set of the user's locale; wide
  // characters out need a UTF-8 character type.
  session->found_locale = setlocale(LC_CTYPE, nullptr);
  const bool locale_set = setlocale(LC_CTYPE, "") != nullptr;
  const TerminalCharacters characters = TerminalCharacters::ForCodeset(TerminalCodeset(locale_set));
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");

  session->screen = newterm(nullptr, session->out, session->in);  // the type TERM names
  if (session->screen == nullptr) return false;
  set_term(session->screen);
  if (TerminfoString("cup").empty()) {
    // A terminal that cannot place the cursor (dumb, a printer) cannot show a screen.
    endwin();
    tcsetattr(session->fd, TCSANOW, &session->found);
    return false;
  }

  // Line discipline off but signals on: Ctrl-C ends the program by SIGINT,
  // which gives the terminal back. Escape sequences are read here, not by
  // curses, which knows only the terminal type's own.
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  TakeKeysAsTyped(session->fd);
  def_prog_mode();
  decoder_ = InputDecoder();
  decoder_.SetCharacters(characters);
  DefineTerminfoKeys(decoder_);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  const int usable_colours = has_colors() ? UsableColours(TerminfoNumber("colors"), TerminfoNumber("pairs")) : 0;
  colour_set_ = UseColourSet(choice_, usable_colours, std::getenv("NO_COLOR"));
  depth_ = DepthFor(colour_set_, usable_colours);
  if (depth_ != DisplayDepth::kMonochrome && start_color() == OK) {
    // Pair number bg * stride + fg, with white on black (the most common
    // cell) as pair 0, which cannot be redefined, and black on black in
    // its place.
    session->pair_stride = depth_ == DisplayDepth::kColour16 ? 16 : 8;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < session->pair_stride; ++fg) {
        int pair = bg * session->pair_stride + fg;
        if (pair == COLOR_WHITE)
          pair = 0;
        else if (pair == 0)
          pair = COLOR_WHITE;
        if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  } else {
    depth_ = DisplayDepth::kMonochrome;
    if (choice_ == ColourChoice::kByTerminal) colour_set_ = false;
  }

  mouseinterval(0);
  mmask_t old_mask = 0;
  mouse_present_ = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, &old_mask) != 0 && has_mouse();
  const std::string mouse_key = TerminfoString("kmous");
  session->drag_reports = mouse_present_ && mouse_key.rfind("\033[", 0) == 0;

  session->reset = TerminfoString("sgr0") + TerminfoString("cnorm");
  if (mouse_present_) session->reset += kMouseReportsOff;
  session->reset += TerminfoString("rmkx");
  // Without an alternate screen to leave, the frames stay where they were
  // drawn: the screen is cleared and the cursor put at the top left, so
  // that a closing message and the shell start on a clean screen.
  const std::string leave = TerminfoString("rmcup");
  session->closing_clear = leave.empty() ? TerminfoString("clear") : std::string();
  session->reset += leave.empty() ? session->closing_clear : leave;

  session_ = std::move(session);
  ArmSignalRestore(session_->fd, session_->found, session_->reset);

  shadow_valid_ = false;
  cursor_known_ = false;
  queue_.clear();
  countdown_ = 1;
  look_now_ = true;
  Resized();
  if (session_->drag_reports) WriteAll(session_->fd, kDragReportsOn);
  return true;
}

void Terminal::Stop() {
  if (!session_) return;
  DisarmSignalRestore();
  if (session_->drag_reports) WriteAll(session_->fd, kDragReportsOff);
  if (mouse_present_) mousemask(0, nullptr);
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  wrefresh(stdscr);
  curs_set(1);
  endwin();
  tcsetattr(session_->fd, TCSANOW, &session_->found);
  // endwin leaves the cursor on the last row.
  WriteAll(session_->fd, session_->closing_clear);
  session_.reset();
  mouse_present_ = false;
  queue_.clear();
}

void Terminal::Present() {
  if (!session_) return;
  presented_version_ = screen_.Version();
  if (too_small_) return;
  const bool full = !shadow_valid_;
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const int index = CellScreen::IndexOf(row, column);
      const Cell cell = screen_.At(row, column);
      Cell& shown = shadow_[static_cast<std::size_t>(index)];
      if (full || cell != shown) {
        DrawCell(index, cell);
        shown = cell;
      }
    }
  }
  shadow_valid_ = true;
  const CellScreen::Cursor cursor = screen_.CursorState();
  if (!cursor_known_ || cursor.visible != shown_cursor_.visible) curs_set(cursor.visible ? 1 : 0);
  if (cursor.visible) wmove(stdscr, cursor.row - 1, cursor.column - 1);
  shown_cursor_ = cursor;
  cursor_known_ = true;
  wrefresh(stdscr);
}

void Terminal::DrawCell(int index, Cell cell) {
  const DisplayAttribute look = MapAttribute(cell.attr, depth_);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.underline) attrs |= A_UNDERLINE;
  if (look.reverse) attrs |= A_REVERSE;
  short pair = 0;
  if (depth_ != DisplayDepth::kMonochrome) {
    int number = look.background * session_->pair_stride + look.foreground;
    if (number == COLOR_WHITE)
      number = 0;
    else if (number == 0)
      number = COLOR_WHITE;
    pair = static_cast<short>(number);
  }
  wchar_t text[2] = {look.hidden ? L' ' : static_cast<wchar_t>(UnicodeOf437(cell.ch)), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, text, attrs, pair, nullptr);
  // The last cell of an 80x25 terminal cannot move the cursor on; the
  // character is drawn all the same, so the error is of no interest.
  mvwadd_wch(stdscr, index / CellScreen::kColumns, index % CellScreen::kColumns, &drawn);
}

void Terminal::DrawNotice() {
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  std::string notice = "TALMO needs a terminal of at least " + std::to_string(CellScreen::kColumns) + "x" +
                       std::to_string(CellScreen::kRows) + " (now " + std::to_string(COLS) + "x" +
                       std::to_string(LINES) + ")";
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), COLS);
  curs_set(0);
  cursor_known_ = false;
  wrefresh(stdscr);
}

void Terminal::Resized() {
  too_small_ = LINES < CellScreen::kRows || COLS < CellScreen::kColumns;
  werase(stdscr);
  clearok(stdscr, TRUE);
  shadow_valid_ = false;
  cursor_known_ = false;
  if (too_small_) {
    DrawNotice();
    return;
  }
  Present();
}

bool Terminal::Look() {
  countdown_ = kCallsPerLook;
  if (!session_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (!look_now_ && now - last_look_ < kLookInterval) return false;
  look_now_ = false;
  last_look_ = now;
  if (screen_.Version() != presented_version_) Present();
  Fill(false);
  return !queue_.empty();
}

bool Terminal::Fill(bool wait) {
  struct ReadTime {
    std::chrono::steady_clock::time_point& at;
    ~ReadTime() { at = std::chrono::steady_clock::now(); }
  } read_time{last_read_};
  // What waited while the program was busy is read first, as it stands: an
  // Esc and a letter typed a second apart are the Esc key and the letter
  // there, not Alt with the letter (see TakeInput).
  backlog_ = std::chrono::steady_clock::now() - last_read_ > kBacklogAfter;
  int failed_reads = 0;
  for (;;) {
    // Within a sequence only a short wait for its rest; otherwise all the
    // time it takes to get one key, or none at all.
    const bool in_sequence = decoder_.Pending();
    // Bytes, not wide characters: the decoder makes the characters, so that
    // a byte that is none cannot hold up the bytes after it.
    wtimeout(stdscr, backlog_ ? 0 : in_sequence ? kSequenceWaitMs : (wait && queue_.empty() ? -1 : 0));
    errno = 0;
    const int value = wgetch(stdscr);
    if (value == ERR) {
      if (backlog_) {
        backlog_ = false;
        continue;
      }
      if (in_sequence) {
        if (std::optional<TerminalInput> input = decoder_.Timeout()) Queue(*input);
        continue;
      }
      if (!wait || !queue_.empty()) return true;
      // A signal that interrupted the wait (Ctrl-Z and fg, say) is no end;
      // a read that fails again and again is.
      if ((errno == EINTR || !Gone(session_->fd)) && ++failed_reads < kMostFailedReads) continue;
      return false;
    }
    TakeInput(value);
  }
}

void Terminal::TakeInput(int value) {
  if (value >= KEY_MIN) {
    const int code = value;
    if (code == KEY_RESIZE) {
      Resized();
      return;
    }
    if (code == KEY_MOUSE) {
      // Reports that curses decodes itself (the Linux console's mouse server).
      MEVENT event{};
      while (getmouse(&event) == OK) {
        std::optional<TerminalMouse> report = MouseReport(event);
        if (report) Queue({TerminalInput::Kind::kMouse, 0, *report});
      }
    }
    return;
  }
  if (value < 0 || value > 0xFF) return;
  const auto byte = static_cast<std::uint8_t>(value);
  if (backlog_ && decoder_.EscAloneBefore(byte)) {
    if (std::optional<TerminalInput> esc = decoder_.Timeout()) Queue(*esc);
  }
  if (std::optional<TerminalInput> input = decoder_.TakeByte(byte)) Queue(*input);
}

void Terminal::Queue(const TerminalInput& input) {
  // Nothing typed counts while the screen cannot be seen.
  if (too_small_) return;
  if (input.kind == TerminalInput::Kind::kKey) {
    queue_.push_back({input.key, {}});
    return;
  }
  if (std::optional<MouseEvent> mouse = mouse_decoder_.Decode(input.mouse)) queue_.push_back({kKeyMouse, *mouse});
}

std::uint16_t Terminal::ReadKey() {
  if (!session_) return kKeyEsc;
  if (!shadow_valid_ || screen_.Version() != presented_version_) Present();
  if (queue_.empty() && !Fill(true)) {
    // The terminal is gone (hung up, closed): the program ends as it does
    // when the hang-up is signalled. Only where that signal is ignored
    // (nohup) do the screens go on, each waiting loop ended by an Esc.
    kill(getpid(), SIGHUP);
    return kKeyEsc;
  }
  if (queue_.empty()) return kKeyEsc;
  const Input input = queue_.front();
  queue_.pop_front();
  if (input.key == kKeyMouse) last_mouse_ = input.mouse;
  // The next KeyWaiting looks at the terminal at once: a loop that empties
  // the keyboard sees everything typed so far.
  countdown_ = 1;
  look_now_ = true;
  return input.key;
}

}  // namespace talmo
