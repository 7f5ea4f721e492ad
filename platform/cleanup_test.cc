#include "platform/cleanup.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
