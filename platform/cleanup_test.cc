#include "platform/cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::string g_log;

void log_a(void*) {
  g_log += "a";
}
void log_arg(void* arg) {
  g_log += *static_cast<const char*>(arg);
}

TEST(Cleanup, HooksRunOnceInOrderUnlessRemoved) {
  g_log.clear();
  static const char b = 'b', c = 'c';
  const int ha = add_cleanup(log_a, nullptr);
  const int hb = add_cleanup(log_arg, const_cast<char*>(&b));
  const int hc = add_cleanup(log_arg, const_cast<char*>(&c));
  ASSERT_GE(ha, 0);
  ASSERT_GE(hb, 0);
  ASSERT_GE(hc, 0);
  remove_cleanup(hb);
  run_cleanups();
  EXPECT_EQ(g_log, "ac");
  run_cleanups();
  EXPECT_EQ(g_log, "ac");  // each ran once
  remove_cleanup(-1);      // handles that name no hook are ignored
  remove_cleanup(1000);
}

TEST(Cleanup, SlotsRunOutAndComeBack) {
  std::vector<int> handles;
  for (int h; (h = add_cleanup(log_a, nullptr)) >= 0;) handles.push_back(h);
  EXPECT_FALSE(handles.empty());
  remove_cleanup(handles.back());
  EXPECT_EQ(add_cleanup(log_a, nullptr), handles.back());
  for (int h : handles) remove_cleanup(h);
  g_log.clear();
  run_cleanups();
  EXPECT_EQ(g_log, "");
}

volatile sig_atomic_t g_caught = 0;
void catch_signal(int sig) {
  g_caught = sig;
}

// A signal from outside that comes while it is held waits for the end of the
// hold, and is then taken.
TEST(Cleanup, HeldSignalsWaitUntilTheHoldEnds) {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    struct sigaction catcher {
    }, old{};
    catcher.sa_handler = catch_signal;
    sigemptyset(&catcher.sa_mask);
    ASSERT_EQ(sigaction(sig, &catcher, &old), 0);
    g_caught = 0;
    {
      HeldSignals held;
      raise(sig);
      EXPECT_EQ(g_caught, 0) << sig;
    }
    EXPECT_EQ(g_caught, sig);
    sigaction(sig, &old, nullptr);
  }
}

}  // namespace
}  // namespace platform
