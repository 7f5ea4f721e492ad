/*
 * Asks the system about the terminal on standard error, and passes a resize from the signal
 * handler to terminal_resized() through one flag, so several resizes between two calls count as
 * one.
 */
#include "platform/standard_streams.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace platform {

namespace {

// A type that a signal handler may write without tearing.
volatile std::sig_atomic_t resized = 0;

void note_resize(int) {
  resized = 1;
}

}  // namespace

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
