#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

TEST(ProgressLine, FillsTheTerminalLessItsLastColumn) {
  const struct {
    int columns;
    long done, total;
    const char* line;
  } cases[] = {
      {40, 0, 100, "building  [                      ]   0%"},
      {40, 50, 100, "building  [###########           ]  50%"},
      {40, 100, 100, "building  [######################] 100%"},
      {40, 130, 100, "building  [######################] 100%"},  // never past the end
      {23, 60, 100, "building  [###  ]  60%"},                    // the narrowest bar
      {22, 60, 100, "building   60%"},                            // no room for one
      {10, 60, 100, "building "},                                 // cut to the width
      {1, 60, 100, ""},
      {40, 5, 0, "building  [                      ]   0%"},  // nothing to do yet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_line("building", c.done, c.total, c.columns), c.line) << c.columns;
  }
  // Wide terminals get a wide bar; one that does not say counts as 80.
  EXPECT_EQ(progress_line("merging", 1, 2, 200).size(), 199u);
  EXPECT_EQ(progress_line("writing", 1, 2, 0).size(), 79u);
  EXPECT_EQ(progress_line("sorting", 1, 2, 80).substr(0, 11), "sorting   [");
}

struct FakeTerminal {
  ProgressBar::Terminal terminal() {
    return {[this](std::string_view b) { out += b; }, [this] { return columns; },
            [this] {
              const bool r = resized;
              resized = false;
              return r;
            }};
  }
  std::string out;
  int columns = 40;
  bool resized = false;
};

TEST(ProgressBar, RedrawsOverItselfAndAtTheNewWidthAfterAResize) {
  FakeTerminal t;
  ProgressBar bar(t.terminal());
  bar.end();
  EXPECT_EQ(t.out, "");  // nothing drawn, nothing to clear
  bar.progress("reading", 1, 4);
  bar.progress("reading", 2, 4);
  EXPECT_EQ(t.out,
            "\r" + progress_line("reading", 1, 4, 40) + "\r" + progress_line("reading", 2, 4, 40));
  t.out.clear();
  t.columns = 30;  // a width that is not signalled is not noticed
  bar.progress("reading", 3, 4);
  EXPECT_EQ(t.out, "\r" + progress_line("reading", 3, 4, 40));
  t.out.clear();
  t.resized = true;
  bar.progress("sorting", 1, 4);
  EXPECT_EQ(t.out, "\r\x1B[K\r" + progress_line("sorting", 1, 4, 30));
  t.out.clear();
  bar.end();
  EXPECT_EQ(t.out, "\r\x1B[K");
}

}  // namespace
}  // namespace cli
