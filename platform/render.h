// The pure parts of the terminal renderer (terminal.h), kept apart so that
// tests can check them without a terminal: which cells changed between two
// frames, and how a cell's attribute byte becomes the terminal's colours.
//
// PC colours count 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8–15 their bright forms; the terminal's colours
// (curses order) are 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, 8–15 bright.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform {

using Frame = std::array<Cell, kRows * kCols>;

// The cells of the screen model as one frame.
Frame frame_of(const Screen& screen);

// The indexes (row-major, from 0) of the cells that differ between two
// frames, in order.
std::vector<int> changed_cells(const Frame& before, const Frame& after);

// What a terminal can show.
struct Palette {
  enum class Kind {
    kMono,      // no colours: bright foreground bold, coloured background reversed
    kColour8,   // 8 colours: bright foreground as bold
    kColour16,  // 16 colours or more: every PC colour
  };
  Kind kind = Kind::kMono;
  // The number of the first pair used: 1 when the terminal has a pair to
  // spare, since ncurses sends pair 0 as the terminal's default colours;
  // 0 on terminals with just the 64 pairs needed (pair 0 is then black on
  // black, set with assume_default_colors).
  int first_pair = 0;
  bool operator==(const Palette&) const = default;
};

Palette choose_palette(bool has_colours, int colours, int pairs);

// The terminal's colour number for PC colour 0–15.
int terminal_colour(int pc_colour, const Palette& palette);

// The colour pairs the renderer uses: pair first_pair + fg × 8 + bg for PC
// foreground fg (0–15, or 0–7 on 8 colours) and background bg (0–7).
// pair_count is one past the highest pair number used.
int pair_count(const Palette& palette);
int pair_number(int pc_fg, int pc_bg, const Palette& palette);
// The terminal's foreground and background colours of a pair.
struct PairColours {
  int fg;
  int bg;
};
PairColours pair_colours(int pair, const Palette& palette);

// How a cell of attribute `attr` is shown.
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};
CellLook look_of(std::uint8_t attr, const Palette& palette);

}  // namespace platform
