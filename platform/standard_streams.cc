/*
 * Repairs missing standard descriptors and asks the system what the streams are connected to. The
 * queries keep nothing between calls. Only the resize notice has state: a signal handler sets one
 * flag, and terminal_resized() reads and clears it.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

// A type that a signal handler may write while the program reads it.
volatile std::sig_atomic_t resized = 0;

void note_resize(int) {
  resized = 1;
}

}  // namespace

void open_missing_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // F_GETFD changes nothing, so it serves as a test of whether the descriptor is open.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, which is `fd`: those below it are open.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (null != fd) _exit(127);
  }
}

bool standard_error_is_terminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool standard_output_is_utf8_terminal() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return false;
  const char* codeset = nl_langinfo_l(CODESET, user);
  const bool utf8 =
      codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Freed only after the comparison, as the codeset's text may belong to the locale.
  freelocale(user);
  return utf8;
}

int standard_error_columns() {
  struct winsize ws {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_col;
}

void watch_terminal_size() {
  struct sigaction sa {};
  sa.sa_handler = note_resize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a resize interrupts no read or write
  sigaction(SIGWINCH, &sa, nullptr);
}

bool terminal_resized() {
  if (!resized) return false;
  // Several resizes between two calls count as one. A signal after this line is kept for the next
  // call, so read the size after asking, not before.
  resized = 0;
  return true;
}

}  // namespace platform
