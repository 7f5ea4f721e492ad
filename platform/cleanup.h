// Clean-up at the end of the program, whatever ends it. A hook registered
// here runs when the program is ended by a signal (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// and when it exits normally; then the signal takes its default course (the
// program ends with that signal's status).
//
// Hooks run inside a signal handler, so they may only do what is safe there:
// unlink() a path prepared beforehand, write(), tcsetattr(); no allocation,
// no stdio. The terminal backend registers one that gives the terminal back.
#pragma once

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

}  // namespace platform
