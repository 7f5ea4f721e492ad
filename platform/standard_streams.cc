#include "platform/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t resized = 0;

void note_resize(int) {
  resized = 1;
}

}  // namespace

void open_missing_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor, which is `fd`: those below it are open.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (null != fd) _exit(127);
  }
}

bool standard_error_is_terminal() {
  return isatty(STDERR_FILENO) == 1;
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
  resized = 0;
  return true;
}

}  // namespace platform
