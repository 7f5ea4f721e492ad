// Clean-up at the end of the program, whatever ends it. A hook registered
// here runs when the program is ended by a signal (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// and when it exits normally; then the signal takes its default course (the
// program ends with that signal's status).
//
// Hooks run inside a signal handler, so they may only do what is safe there:
// unlink() a path prepared beforehand, write(), tcsetattr(), kill(),
// waitpid(); no allocation, no stdio. The terminal backend registers one that
// gives the terminal back.
//
// Something the clean-up must know of from the moment it exists (a file just
// created, a command just started) is made and registered while a
// HeldSignals holds the signals that come from outside back: one that
// arrives in between is taken once the hook is there.
#pragma once

#include <signal.h>

#include <cstddef>

namespace platform {

using CleanupFn = void (*)(void* arg);

// Registers `fn(arg)`. Returns a handle for remove_cleanup, or -1 when every
// slot is taken.
int add_cleanup(CleanupFn fn, void* arg);
void remove_cleanup(int handle);

// Runs every registered hook once, in the order registered, and removes it.
void run_cleanups();

// Installs the handlers for the signals above (once; later calls do
// nothing) and runs the hooks at exit. The terminal backend calls it before
// ncurses starts, so that ncurses does not put in handlers of its own that
// end the program without clean-up.
void install_fatal_signal_handlers();

// Copies `len` bytes out of a memory map of a file. A page of it that the
// disk cannot give (SIGBUS: a read error, or a file shortened under the map)
// ends the copy and not the program: false then, with `to` perhaps written
// in part. Nothing in it is a system call. Only for a map that is
// read_from_maps_caught(); one thread at a time.
bool copy_from_map(void* to, const void* from, std::size_t len);
// Whether copy_from_map catches SIGBUS: the handlers above are installed
// and SIGBUS was not ignored when they were.
bool read_from_maps_caught();

// Holds SIGHUP, SIGINT, SIGQUIT and SIGTERM back for its lifetime (the crash
// signals cannot wait); one that arrived meanwhile is taken when it ends.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace platform
