#include "platform/cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr int kSlots = 16;

struct Slot {
  std::atomic<CleanupFn> fn{nullptr};
  std::atomic<void*> arg{nullptr};
};

std::array<Slot, kSlots> g_slots;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_bus_caught{false};
volatile sig_atomic_t g_dying = 0;

// The copy out of a map under way: where it reads, and where a SIGBUS inside
// that range goes back to. The mask is saved without a system call: the
// handler takes it from the context of the fault.
sigjmp_buf g_map_jump;
const char* volatile g_map_from = nullptr;
volatile std::size_t g_map_len = 0;
sigset_t g_map_mask;

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV,
                                 SIGBUS, SIGFPE, SIGILL,  SIGABRT};
// The fatal signals that come from outside, which HeldSignals holds back.
constexpr int kOutsideSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  if (sig == SIGBUS && g_map_from != nullptr && info != nullptr) {
    const char* at = static_cast<const char*>(info->si_addr);
    if (at >= g_map_from && at < g_map_from + g_map_len) {
      g_map_from = nullptr;
      g_map_mask = static_cast<ucontext_t*>(context)->uc_sigmask;
      siglongjmp(g_map_jump, 1);
    }
  }
  if (!g_dying) {
    g_dying = 1;
    run_cleanups();
  }
  // The default action of the signal: the program ends as it would have
  // without the handler, with the signal's exit status.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void run_cleanups_at_exit() {
  run_cleanups();
}

}  // namespace

int add_cleanup(CleanupFn fn, void* arg) {
  for (int i = 0; i < kSlots; ++i) {
    CleanupFn expected = nullptr;
    // The argument is set before the function so that a signal between the
    // two never runs a hook with the argument of an earlier one.
    if (g_slots[i].fn.load() != nullptr) continue;
    g_slots[i].arg.store(arg);
    if (g_slots[i].fn.compare_exchange_strong(expected, fn)) return i;
  }
  return -1;
}

void remove_cleanup(int handle) {
  if (handle < 0 || handle >= kSlots) return;
  g_slots[handle].fn.store(nullptr);
}

void run_cleanups() {
  for (Slot& s : g_slots) {
    const CleanupFn fn = s.fn.exchange(nullptr);
    if (fn) fn(s.arg.load());
  }
}

void install_fatal_signal_handlers() {
  if (g_installed.exchange(true)) return;
  struct sigaction sa {};
  sa.sa_sigaction = on_fatal_signal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  // While one handler runs, the others wait: the clean-up runs once.
  for (int sig : kFatalSignals) sigaddset(&sa.sa_mask, sig);
  for (int sig : kFatalSignals) {
    // A signal the program was started with ignored (nohup) stays ignored.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    if (sigaction(sig, &sa, nullptr) == 0 && sig == SIGBUS) g_bus_caught = true;
  }
  std::atexit(run_cleanups_at_exit);
}

bool read_from_maps_caught() {
  return g_bus_caught.load();
}

bool copy_from_map(void* to, const void* from, std::size_t len) {
  if (len == 0) return true;
  if (sigsetjmp(g_map_jump, 0) != 0) {
    // Back from the handler, with the signals it held still held.
    pthread_sigmask(SIG_SETMASK, &g_map_mask, nullptr);
    return false;
  }
  g_map_len = len;
  g_map_from = static_cast<const char*>(from);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, len);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_map_from = nullptr;
  return true;
}

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kOutsideSignals) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

HeldSignals::~HeldSignals() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace platform
