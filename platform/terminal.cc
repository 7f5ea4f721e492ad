#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cleanup.h"
#include "platform/cp437.h"
#include "platform/terminal_type.h"

namespace platform {

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;

// ncurses' own wait for the rest of an escape sequence; the key decoder does
// the real waiting, but nothing should wait a second for a lone Esc.
constexpr int kEscDelayMs = 25;
// poll_key reads the clock on every kPollsPerClockRead-th call and asks the
// terminal when kCheckIntervalMs have passed since it last did.
constexpr int kPollsPerClockRead = 64;
constexpr std::int64_t kCheckIntervalMs = 4;
// Long work changes counters on the screen between keyboard tests; they are
// sent at most this often.
constexpr std::int64_t kProgressIntervalMs = 50;
// How long start-up waits for the terminal to take the size asked of it.
constexpr int kSizeWaitMs = 500;

// Bracketed paste on and off: the terminal marks pasted text, so that a
// paste arrives as one text and not as keys.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

// Control strings prepared while the program may use ncurses, for the
// moments it may not (a signal handler) and for what ncurses does not send.
struct Sequence {
  char text[512] = {};
  std::size_t length = 0;
};

// What the fatal-signal hook needs to give the terminal back without
// calling ncurses: the terminal's mode before the program took it, and the
// control strings that leave the program's screen, prepared beforehand.
struct SignalRestore {
  termios shell{};
  Sequence leave;                   // everything that gives the screen back
  volatile sig_atomic_t taken = 0;  // the program has the terminal
};
SignalRestore g_restore;
// What follows endwin(): bracketed paste off, and on a terminal without a
// screen of the program's own (no rmcup: linux, vt100) the form cleared.
Sequence g_after_endwin;
// The note on standard error when TERM's description was not used; written
// once, when the terminal is given back.
Sequence g_note;
volatile sig_atomic_t g_note_due = 0;
// SIGTSTP (Ctrl+Z, or from outside): the program stops at its next look at
// the keyboard, with the terminal given back first.
volatile sig_atomic_t g_stop_asked = 0;

// SIGWINCH: a flag and a byte in a pipe, so that a wait for input wakes up.
volatile sig_atomic_t g_resized = 0;
int g_wake[2] = {-1, -1};

Terminal* g_open = nullptr;
SCREEN* g_screen = nullptr;
int g_cleanup_handle = -1;

void write_sequence(int fd, const Sequence& s) {
  std::size_t done = 0;
  while (done < s.length) {
    const ssize_t n = write(fd, s.text + done, s.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void write_note_once() {
  if (!g_note_due) return;
  g_note_due = 0;
  write_sequence(2, g_note);
}

void restore_from_signal(void*) {
  if (!g_restore.taken) return;
  g_restore.taken = 0;
  write_sequence(kOutputFd, g_restore.leave);
  tcsetattr(kInputFd, TCSANOW, &g_restore.shell);
  write_note_once();
}

void wake_up() {
  const char byte = 0;
  ssize_t ignored = write(g_wake[1], &byte, 1);
  (void)ignored;
}

void drain_wake_pipe() {
  char drain[64];
  while (g_wake[0] >= 0 && read(g_wake[0], drain, sizeof drain) > 0) {
  }
}

void on_resize(int) {
  const int saved = errno;
  g_resized = 1;
  wake_up();
  errno = saved;
}

void on_stop(int) {
  const int saved = errno;
  g_stop_asked = 1;
  wake_up();
  errno = saved;
}

void append(Sequence& to, std::string_view s) {
  if (to.length + s.size() > sizeof to.text) return;
  std::memcpy(to.text + to.length, s.data(), s.size());
  to.length += s.size();
}

bool present_capability(const char* s) {
  return s != nullptr && s != reinterpret_cast<char*>(-1);
}

// A terminfo string as bytes to write: without its padding ($<5>), which
// only tputs() understands.
void append_capability(Sequence& to, const char* s) {
  if (!present_capability(s)) return;
  std::string_view rest(s);
  while (!rest.empty()) {
    const std::size_t pad = rest.find("$<");
    const std::size_t close = pad == std::string_view::npos ? pad : rest.find('>', pad);
    if (close == std::string_view::npos) {
      append(to, rest);
      return;
    }
    append(to, rest.substr(0, pad));
    rest.remove_prefix(close + 1);
  }
}

// What leaving the program's screen sends besides what endwin() does.
void prepare_after_endwin() {
  g_after_endwin.length = 0;
  append(g_after_endwin, kPasteOff);
  if (!present_capability(tigetstr("rmcup"))) append_capability(g_after_endwin, tigetstr("clear"));
}

// What endwin() sends and what follows it, prepared for the signal hook:
// cursor to the last line, normal attributes, the cursor visible, the
// shell's screen back.
void prepare_signal_restore() {
  g_restore.leave.length = 0;
  const char* cup = tigetstr("cup");
  if (present_capability(cup)) {
    append_capability(g_restore.leave, tiparm(cup, LINES > 0 ? LINES - 1 : 0, 0));
  }
  append_capability(g_restore.leave, tigetstr("sgr0"));
  append_capability(g_restore.leave, tigetstr("cnorm"));
  append_capability(g_restore.leave, tigetstr("rmcup"));
  prepare_after_endwin();
  append(g_restore.leave, std::string_view(g_after_endwin.text, g_after_endwin.length));
}

void write_text(std::string_view s) {
  Sequence seq;
  append(seq, s);
  write_sequence(kOutputFd, seq);
}

// The program's keyboard mode: bytes as they come, no echo, no flow
// control, no quit or suspend character; Ctrl+C still makes SIGINT.
void set_keyboard_mode() {
  termios t;
  if (tcgetattr(kInputFd, &t) != 0) return;
  t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  t.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  // The suspend character (Ctrl+Z) stays: it stops the program as it
  // stops every other.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(kInputFd, TCSANOW, &t);
}

// Makes the character set of the locale UTF-8, which the terminal is spoken
// in (tmux always takes UTF-8 from its panes); a plain C locale would leave
// ncursesw unable to write the box-drawing characters. Only the character
// set: number formats and collation stay those of the C locale.
void set_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

void install_handler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// SIGWINCH, and SIGTSTP unless the program was started with it ignored.
void install_terminal_handlers() {
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  install_handler(SIGWINCH, on_resize);
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
    install_handler(SIGTSTP, on_stop);
  }
}

void remove_terminal_handlers() {
  signal(SIGWINCH, SIG_DFL);
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler == on_stop) {
    signal(SIGTSTP, SIG_DFL);
  }
}

bool size_fits(int fd) {
  winsize ws{};
  return ioctl(fd, TIOCGWINSZ, &ws) != 0 || (ws.ws_row >= kRows && ws.ws_col >= kCols);
}

// A terminal smaller than the form is asked to become large enough (xterm's
// window request, which most emulators honour and the others ignore), and
// given a moment to do so: until a change of size makes it fit, or
// kSizeWaitMs have passed.
void ask_for_size() {
  winsize ws{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row >= kRows && ws.ws_col >= kCols) return;
  const int rows = std::max<int>(ws.ws_row, kRows);
  const int cols = std::max<int>(ws.ws_col, kCols);
  write_text("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSizeWaitMs);
  while (!size_fits(kOutputFd)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || g_wake[0] < 0) break;
    pollfd fd{g_wake[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) > 0) drain_wake_pipe();
  }
  g_resized = 0;
}

void at_exit_restore() {
  if (g_open) g_open->close();
}

// Every cell carries A_TOP, an attribute that no terminal shows and ncurses
// sends nothing for. It keeps ncurses from treating blank cells as erasable:
// on terminals with bce (xterm-256color, linux) it would otherwise clear runs
// of coloured blanks with erase sequences, and cells erased so are not
// blanks to every terminal (tmux leaves them out of a captured pane). With
// it, ncurses writes the blanks themselves, in the cell's colours.
constexpr attr_t kRealBlank = A_TOP;

cchar_t cell_char(const Cell& cell, const Palette& palette) {
  const CellLook look = look_of(cell.attr, palette);
  attr_t attrs = kRealBlank;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, static_cast<short>(look.pair), nullptr);
  return cc;
}

}  // namespace

Status Terminal::open(std::unique_ptr<Terminal>* out) {
  std::unique_ptr<Terminal> t(new Terminal(Unstarted{}));
  Status s = t->start();
  if (s.ok()) *out = std::move(t);
  return s;
}

Status Terminal::start() {
  auto fail = [](const char* why) { return Status::IoError(why); };
  if (g_open) return fail("the terminal is already in use");
  if (!isatty(kInputFd) || !isatty(kOutputFd))
    return fail("standard input and output must be a terminal");
  // Before anything reaches the terminal: one that cannot show the form is
  // refused with the shell's screen and mode as they were.
  TerminalType type;
  if (Status usable = check_terminal_type(kOutputFd, &type); !usable.ok()) return usable;

  // Before ncurses starts, so that it leaves these signals to the program.
  install_fatal_signal_handlers();
  install_terminal_handlers();
  set_utf8_locale();
  if (tcgetattr(kInputFd, &g_restore.shell) != 0) return fail("cannot read the terminal's mode");
  ask_for_size();

  SCREEN* s = newterm(type.name.c_str(), stdout, stdin);
  if (!s) return fail("the terminal type that TERM names cannot be used");
  g_screen = s;
  set_term(s);
  set_escdelay(kEscDelayMs);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the key decoder reads the bytes
  typeahead(-1);          // never cut an update short for waiting input
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_keyboard_mode();
  def_prog_mode();

  if (has_colors()) {
    start_color();
    palette_ = choose_palette(true, COLORS, COLOR_PAIRS);
    // With pair 0 in use it is black on black like the other pairs.
    if (palette_.kind != Palette::Kind::kMono && palette_.first_pair == 0) {
      assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    }
    for (int pair = std::max(1, palette_.first_pair); pair < pair_count(palette_); ++pair) {
      const PairColours c = pair_colours(pair, palette_);
      init_pair(static_cast<short>(pair), static_cast<short>(c.fg), static_cast<short>(c.bg));
    }
  }
  prepare_signal_restore();
  g_note.length = 0;
  append(g_note, type.note);
  g_note_due = !type.note.empty();
  g_restore.taken = 1;
  g_cleanup_handle = add_cleanup(restore_from_signal, nullptr);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(at_exit_restore);
    at_exit_registered = true;
  }
  g_open = this;
  open_ = true;
  too_small_ = LINES < kRows || COLS < kCols;
  clock_ms_ = checked_ms_ = now_ms();
  erase();
  write_text(kPasteOn);
  return Status::Ok();
}

Terminal::~Terminal() {
  close();
}

void Terminal::close() {
  if (!open_) return;
  open_ = false;
  remove_cleanup(g_cleanup_handle);
  g_cleanup_handle = -1;
  if (!suspended_) {
    endwin();
    write_sequence(kOutputFd, g_after_endwin);
  }
  g_restore.taken = 0;
  delscreen(g_screen);
  g_screen = nullptr;
  g_open = nullptr;
  remove_terminal_handlers();
  write_note_once();
}

std::int64_t Terminal::now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Terminal::set_cursor(bool visible) {
  if (cursor_shown_ == static_cast<int>(visible)) return;
  curs_set(visible ? 1 : 0);
  cursor_shown_ = visible;
}

void Terminal::present() {
  if (!open_ || suspended_) return;
  presented_ms_ = clock_ms_;
  if (too_small_) {
    // The notice instead of the form, until the terminal is larger.
    if (!notice_shown_) {
      erase();
      draw_notice();
      notice_shown_ = true;
    }
    return;
  }
  if (notice_shown_) {
    erase();
    clearok(curscr, TRUE);
    notice_shown_ = false;
    redraw_ = true;
  }
  if (!redraw_ && screen_.generation() == sent_generation_) return;
  const Frame now = frame_of(screen_);
  if (redraw_) {
    for (int i = 0; i < kRows * kCols; ++i) {
      const cchar_t cc = cell_char(now[i], palette_);
      mvadd_wch(i / kCols, i % kCols, &cc);
    }
  } else {
    for (int i : changed_cells(sent_, now)) {
      const cchar_t cc = cell_char(now[i], palette_);
      mvadd_wch(i / kCols, i % kCols, &cc);
    }
  }
  move(screen_.row() - 1, screen_.col() - 1);
  set_cursor(screen_.cursor_visible());
  refresh();
  sent_ = now;
  sent_generation_ = screen_.generation();
  redraw_ = false;
}

void Terminal::redraw_all() {
  erase();
  clearok(curscr, TRUE);
  redraw_ = true;
  notice_shown_ = false;
  cursor_shown_ = -1;
  present();
}

void Terminal::draw_notice() {
  const std::string size = "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  const std::string notice[] = {"The screen is too small.",
                                "Please enlarge it to 80 x 25.",
                                size,
                                "",
                                "Make the window larger, or start the terminal",
                                "at that size (xterm -geometry 80x25); in tmux:",
                                "resize-window -x 80 -y 25."};
  attrset(COLOR_PAIR(pair_number(7, 0, palette_)));
  int row = 0;
  for (const std::string& line : notice) {
    if (row >= LINES) break;
    mvaddnstr(row++, 0, line.c_str(), std::max(COLS, 0));
  }
  attrset(A_NORMAL);
  set_cursor(false);
  refresh();
}

void Terminal::handle_resize() {
  g_resized = 0;
  drain_wake_pipe();
  winsize ws{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  too_small_ = LINES < kRows || COLS < kCols;
  prepare_signal_restore();
  redraw_all();
}

void Terminal::stop() {
  g_stop_asked = 0;
  drain_wake_pipe();
  const bool had = open_ && !suspended_;
  if (had) {
    def_prog_mode();
    endwin();
    write_sequence(kOutputFd, g_after_endwin);
    g_restore.taken = 0;
  }
  // SIGTSTP's own action stops the program here; `fg` continues it. (In a
  // process group that no shell controls the stop is dropped, and the form
  // comes straight back.)
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  if (had) {
    reset_prog_mode();
    g_restore.taken = 1;
    handle_resize();
    write_text(kPasteOn);
  }
}

void Terminal::check_input(int timeout_ms) {
  pollfd fds[2] = {{kInputFd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  const int n = poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout_ms);
  clock_ms_ = now_ms();
  if (g_stop_asked) {
    stop();
    clock_ms_ = now_ms();
  }
  if (g_resized) handle_resize();
  if (n <= 0) return;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[256];
    const ssize_t got = read(kInputFd, buf, sizeof buf);
    if (got > 0) {
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), clock_ms_);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone: end as a hang-up does, cleaning up; and end
      // anyway when hang-ups are ignored, since no key can come any more.
      raise(SIGHUP);
      close();
      std::exit(128 + SIGHUP);
    }
  }
}

Key Terminal::take_key() {
  for (;;) {
    const Key k = decoder_.next(clock_ms_);
    if (k.none() || !too_small_) return k;
    ::beep();  // the form is not shown: nothing typed counts
  }
}

Key Terminal::poll_key() {
  if (decoder_.holding()) {
    const Key k = take_key();
    if (!k.none()) return k;
  }
  if (++polls_ < kPollsPerClockRead) return Key::None();
  polls_ = 0;
  if (!open_ || suspended_) return Key::None();
  const std::int64_t now = now_ms();
  if (now - checked_ms_ < kCheckIntervalMs) return Key::None();
  checked_ms_ = now;
  check_input(0);
  if (clock_ms_ - presented_ms_ >= kProgressIntervalMs &&
      screen_.generation() != sent_generation_) {
    present();
  }
  return take_key();
}

Key Terminal::wait_key() {
  if (!open_) return Key::None();
  if (suspended_) resume();
  present();
  for (;;) {
    clock_ms_ = now_ms();
    const Key k = take_key();
    if (!k.none()) return k;
    int timeout = -1;
    if (decoder_.holding()) {
      timeout = static_cast<int>(std::max<std::int64_t>(0, decoder_.deadline_ms() - clock_ms_));
    }
    check_input(timeout);
  }
}

void Terminal::beep(int frequency, int duration) {
  // A tone of no length or no pitch is silence.
  if (!open_ || frequency <= 0 || duration <= 0) return;
  ::beep();
}

void Terminal::suspend() {
  if (!open_ || suspended_) return;
  def_prog_mode();
  endwin();
  write_sequence(kOutputFd, g_after_endwin);
  g_restore.taken = 0;
  suspended_ = true;
  // Whatever takes the terminal next, the user learns what was used.
  write_note_once();
}

void Terminal::resume() {
  if (!open_ || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  g_restore.taken = 1;
  // Redrawn whole, at the size the terminal has now: it may have changed
  // while another program had it.
  handle_resize();
  write_text(kPasteOn);
}

}  // namespace platform
