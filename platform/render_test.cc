#include "platform/render.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Render, OneChangedCellIsTheOnlyCellToSend) {
  Screen screen;
  const Frame before = frame_of(screen);
  EXPECT_TRUE(changed_cells(before, frame_of(screen)).empty());

  screen.put(25, 80, 'X', 0x07);
  EXPECT_EQ(changed_cells(before, frame_of(screen)), std::vector<int>{kRows * kCols - 1});

  // A change of colour alone is a change too; the cursor is not a cell.
  Screen recoloured;
  recoloured.put(1, 2, ' ', 0x17);
  recoloured.locate(10, 10);
  EXPECT_EQ(changed_cells(before, frame_of(recoloured)), std::vector<int>{1});
}

TEST(Render, ClearingTheScreenChangesEveryCellThatDiffers) {
  Screen screen;
  screen.set_colours(7, 1);
  screen.clear();
  EXPECT_EQ(changed_cells(Frame{}, frame_of(screen)).size(),
            static_cast<std::size_t>(kRows * kCols));
}

using Kind = Palette::Kind;
constexpr Palette k16{Kind::kColour16, 1};  // tmux-256color, xterm-256color
constexpr Palette k8{Kind::kColour8, 0};    // screen, linux
constexpr Palette kMono{Kind::kMono, 0};

TEST(Render, PaletteFromWhatTheTerminalHas) {
  EXPECT_EQ(choose_palette(true, 256, 65536), k16);
  EXPECT_EQ(choose_palette(true, 16, 256), k16);
  EXPECT_EQ(choose_palette(true, 16, 128), (Palette{Kind::kColour16, 0}));
  EXPECT_EQ(choose_palette(true, 8, 64), k8);
  EXPECT_EQ(choose_palette(true, 8, 256), (Palette{Kind::kColour8, 1}));
  EXPECT_EQ(choose_palette(true, 256, 64), k8);
  EXPECT_EQ(choose_palette(false, 0, 0), kMono);
  EXPECT_EQ(choose_palette(true, 8, 8), kMono);
}

TEST(Render, PcColoursInTheTerminalsOrder) {
  // PC:                    black blue green cyan red magenta brown grey
  const int expected8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) {
    EXPECT_EQ(terminal_colour(pc, k16), expected8[pc]) << pc;
    EXPECT_EQ(terminal_colour(pc + 8, k16), expected8[pc] + 8) << pc + 8;
    EXPECT_EQ(terminal_colour(pc, k8), expected8[pc]) << pc;
    EXPECT_EQ(terminal_colour(pc + 8, k8), expected8[pc]) << pc + 8;
  }
}

TEST(Render, PairsCoverEveryColourOnceWithinTheTerminalsPairs) {
  for (const Palette& p : {k8, k16, Palette{Kind::kColour8, 1}}) {
    const int fgs = p.kind == Kind::kColour16 ? 16 : 8;
    std::set<int> seen;
    for (int fg = 0; fg < fgs; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const int pair = pair_number(fg, bg, p);
        EXPECT_GE(pair, p.first_pair);
        EXPECT_LT(pair, pair_count(p));
        seen.insert(pair);
        const PairColours c = pair_colours(pair, p);
        EXPECT_EQ(c.fg, terminal_colour(fg, p));
        EXPECT_EQ(c.bg, terminal_colour(bg, p));
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), fgs * 8);
  }
  // Pair 0 only where the terminal has no pair to spare: black on black.
  EXPECT_EQ(pair_number(0, 0, k8), 0);
  EXPECT_EQ(pair_number(0, 0, k16), 1);
  EXPECT_EQ(pair_count(k16), 129);
  EXPECT_EQ(pair_count(k8), 64);
}

TEST(Render, LookOfAnAttribute) {
  struct Case {
    std::uint8_t attr;
    Palette palette;
    CellLook look;
  };
  const Case cases[] = {
      // light grey on black
      {0x07, k16, {1 + 7 * 8 + 0, false, false, false}},
      {0x07, k8, {7 * 8 + 0, false, false, false}},
      // bright white on blue: a real bright colour, or bold on 8 colours
      {0x1F, k16, {1 + 15 * 8 + 1, false, false, false}},
      {0x1F, k8, {7 * 8 + 1, true, false, false}},
      // blinking yellow (bright brown) on red
      {0xCE, k16, {1 + 14 * 8 + 4, false, true, false}},
      {0xCE, k8, {6 * 8 + 4, true, true, false}},
      // black on light grey without colours: reversed
      {0x70, kMono, {0, false, false, true}},
      {0x0F, kMono, {0, true, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(look_of(c.attr, c.palette), c.look) << "attr " << int{c.attr};
  }
}

}  // namespace
}  // namespace platform
