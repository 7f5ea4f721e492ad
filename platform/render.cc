/*
 * Reduces PC text attributes to what a terminal's colours can show, and finds the cells that
 * differ between two frames. The palette from choose_palette governs the rest: look_of takes pair
 * numbers from pair_number, and pair_colours decodes them, so both need the same palette.
 */
#include "platform/render.h"

namespace platform {

namespace {

// The terminal's base colour of PC colours 0–7.
constexpr int kBase[8] = {0 /*black*/, 4 /*blue*/,    2 /*green*/, 6 /*cyan*/,
                          1 /*red*/,   5 /*magenta*/, 3 /*brown*/, 7 /*light grey*/};

}  // namespace

Frame frame_of(const Screen& screen) {
  Frame f;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) f[(r - 1) * kCols + (c - 1)] = screen.cell(r, c);
  }
  return f;
}

// Indexes are row-major from 0 and ascending.
std::vector<int> changed_cells(const Frame& before, const Frame& after) {
  std::vector<int> changed;
  for (int i = 0; i < kRows * kCols; ++i) {
    if (!(before[i] == after[i])) changed.push_back(i);
  }
  return changed;
}

Palette choose_palette(bool has_colours, int colours, int pairs) {
  using Kind = Palette::Kind;
  if (!has_colours || colours < 8 || pairs < 64) return Palette{Kind::kMono, 0};
  // Pair 0 is left out only when there is one to spare: 256 colours with exactly 128 pairs number
  // from 0.
  if (colours >= 16 && pairs >= 128) return Palette{Kind::kColour16, pairs > 128 ? 1 : 0};
  return Palette{Kind::kColour8, pairs > 64 ? 1 : 0};
}

int terminal_colour(int pc_colour, const Palette& palette) {
  const int base = kBase[pc_colour & 7];
  return palette.kind == Palette::Kind::kColour16 && (pc_colour & 8) ? base + 8 : base;
}

// One past the highest pair number, so with first_pair 1 eight colours give 65.
int pair_count(const Palette& palette) {
  switch (palette.kind) {
    case Palette::Kind::kMono:
      return 0;
    case Palette::Kind::kColour8:
      return palette.first_pair + 64;
    case Palette::Kind::kColour16:
      return palette.first_pair + 128;
  }
  return 0;
}

int pair_number(int pc_fg, int pc_bg, const Palette& palette) {
  if (palette.kind == Palette::Kind::kMono) return 0;
  const int fg = palette.kind == Palette::Kind::kColour16 ? (pc_fg & 15) : (pc_fg & 7);
  // Foreground 14 on background 1 with first_pair 1 is 1 + 112 + 1 = 114; pair_colours undoes it
  // as 113 / 8 and 113 % 8.
  return palette.first_pair + fg * 8 + (pc_bg & 7);
}

PairColours pair_colours(int pair, const Palette& palette) {
  const int n = pair - palette.first_pair;
  return PairColours{terminal_colour(n / 8, palette), terminal_colour(n % 8, palette)};
}

CellLook look_of(std::uint8_t attr, const Palette& palette) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  look.pair = pair_number(fg, bg, palette);
  switch (palette.kind) {
    case Palette::Kind::kColour16:
      break;
    case Palette::Kind::kColour8:
      // The pair has lost the foreground's bright bit here, so bold carries it.
      look.bold = fg >= 8;
      break;
    case Palette::Kind::kMono:
      look.bold = fg >= 8;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

}  // namespace platform
