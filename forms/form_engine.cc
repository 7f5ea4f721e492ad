#include "forms/form_engine.h"

#include <algorithm>
#include <string_view>

#include "platform/keys.h"

namespace forms {

namespace {

namespace chr = platform::chr;
namespace scan = platform::scan;

// The work area inside the frame, and the frame's own rows and columns.
constexpr int kFrameTop = 1;
constexpr int kFrameBottom = 24;
constexpr int kFrameLeft = 1;
constexpr int kFrameRight = 79;
constexpr int kWorkTop = kFrameTop + 1;
constexpr int kWorkBottom = kFrameBottom - 1;
constexpr int kWorkLeft = kFrameLeft + 1;
constexpr int kWorkRight = kFrameRight - 1;

// Frame characters by their number (1–8) in the common block's text.
constexpr int kTopLeft = 1;
constexpr int kTopEdge = 2;
constexpr int kTopRight = 3;
constexpr int kLeftEdge = 4;
constexpr int kRightEdge = 5;
constexpr int kBottomLeft = 6;
constexpr int kBottomEdge = 7;
constexpr int kBottomRight = 8;

// A centred item is placed in this row width.
constexpr int kCentringWidth = 79;

// The characters a numeric field takes besides the space: "(" to ":", the
// digits among them.
constexpr int kNumericFirst = '(';
constexpr int kNumericLast = ':';
constexpr int kHighestCharacter = 255;

// The column an item is drawn from: its own, or centred when it is 0, as
// (79 − length) / 2 with a half rounded up. The form's one centred item, the
// title (39 characters), lands on column 20.
int item_column(const FormItem& item) {
  if (item.column != 0) return item.column;
  const int length = static_cast<int>(item.text.size());
  return std::max(1, (kCentringWidth - length + 1) / 2);
}

// The field editor's working state: the region (cut to the screen), the
// cursor, and the field the cursor stands in. `in_field` is false only when
// the region holds no field cell at all; the set of field cells never changes
// while the editor runs, since it writes only in a field's own colours.
struct Editor {
  FormEngine& form;
  platform::Screen& screen;
  Region region;
  int row = 0;
  int col = 0;
  bool in_field = false;
  int first = 0;
  int last = 0;
  int width = 0;
  std::uint8_t attr = 0;
  bool numeric = false;
  bool capitals = false;

  int region_width() const { return region.right - region.left + 1; }
  int cell_count() const {
    if (region.top > region.bottom || region.left > region.right) return 0;
    return (region.bottom - region.top + 1) * region_width();
  }
  // Cells of the region numbered in reading order from 0; numbers outside
  // 0 to cell_count() − 1 wrap around, so that the cell after the region's
  // last is its first and the cell before its first is its last.
  int cell_number(int r, int c) const {
    return (r - region.top) * region_width() + (c - region.left);
  }
  int wrap(int number) const {
    const int n = cell_count();
    return ((number % n) + n) % n;
  }
  int row_of(int number) const { return region.top + number / region_width(); }
  int col_of(int number) const { return region.left + number % region_width(); }
  bool is_field_cell(int number) const {
    return screen.attr_at(row_of(number), col_of(number)) != form.normal_attribute();
  }
};

// Scans the field that starts at (row, first_col): its extent to the right
// within the region, its colours and its kind. The cursor goes to its first
// cell and the writing colours become the field's.
void scan_field(Editor& ed, int row, int first_col) {
  ed.screen.show_cursor(false);
  const std::uint8_t a = ed.screen.attr_at(row, first_col);
  int last = first_col;
  while (last + 1 <= ed.region.right && ed.screen.attr_at(row, last + 1) == a) ++last;
  ed.row = row;
  ed.col = first_col;
  ed.in_field = true;
  ed.first = first_col;
  ed.last = last;
  ed.width = last - first_col + 1;
  ed.attr = a;
  ed.numeric = a == ed.form.slot_attribute(base::kSlotNumeric);
  ed.capitals = a == ed.form.slot_attribute(base::kSlotText);
  ed.screen.set_attribute(a);
}

// Tests the region's cells in reading order from cell `start` (included),
// wrapping around, and moves to the field of the first field cell. After one
// full pass without a field cell: error beep, nothing changes.
void land_forward(Editor& ed, int start) {
  const int n = ed.cell_count();
  for (int k = 0; k < n; ++k) {
    const int number = ed.wrap(start + k);
    if (ed.is_field_cell(number)) {
      scan_field(ed, ed.row_of(number), ed.col_of(number));
      return;
    }
  }
  ed.form.error_beep();
}

// As land_forward, in reverse reading order: the first field cell met is the
// last cell of a field, whose first cell the cursor goes to.
void land_backward(Editor& ed, int start) {
  const int n = ed.cell_count();
  for (int k = 0; k < n; ++k) {
    const int number = ed.wrap(start - k);
    if (ed.is_field_cell(number)) {
      const int row = ed.row_of(number);
      int first = ed.col_of(number);
      const std::uint8_t a = ed.screen.attr_at(row, first);
      while (first - 1 >= ed.region.left && ed.screen.attr_at(row, first - 1) == a) --first;
      scan_field(ed, row, first);
      return;
    }
  }
  ed.form.error_beep();
}

void next_field(Editor& ed) {
  land_forward(ed, ed.in_field ? ed.cell_number(ed.row, ed.last) + 1 : 0);
}

void previous_field(Editor& ed) {
  land_backward(ed, ed.in_field ? ed.cell_number(ed.row, ed.first) - 1 : ed.cell_count() - 1);
}

// Enter in a region of several rows: the first field of a following row,
// searching from the column after the region's right column.
void next_row_field(Editor& ed) {
  land_forward(ed, ed.in_field ? ed.cell_number(ed.row, ed.region.right) + 1 : 0);
}

void first_field(Editor& ed) {
  land_forward(ed, 0);
}
void last_field(Editor& ed) {
  land_backward(ed, ed.cell_count() - 1);
}

void cursor_right(Editor& ed) {
  if (ed.in_field && ed.col < ed.last) {
    ++ed.col;
  } else {
    ed.form.error_beep();
  }
}

void cursor_left(Editor& ed) {
  if (ed.in_field && ed.col > ed.first) {
    --ed.col;
  } else {
    ed.form.error_beep();
  }
}

// Writes `ch` at the cursor in the field's colours; the cursor moves right,
// or on to the next field from the field's last cell.
void type_char(Editor& ed, int ch) {
  ed.screen.set_attribute(ed.attr);
  ed.screen.locate(ed.row, ed.col);
  ed.screen.write_char(static_cast<std::uint8_t>(ch));
  if (ed.col < ed.last) {
    ++ed.col;
  } else {
    next_field(ed);
  }
}

// Del: the rest of the field moves one cell left onto the cursor's cell and
// its last cell becomes a space; the cursor stays.
void delete_char(Editor& ed) {
  if (!ed.in_field) {
    ed.form.error_beep();
    return;
  }
  for (int c = ed.col; c < ed.last; ++c) {
    ed.screen.put(ed.row, c, ed.screen.char_at(ed.row, c + 1), ed.attr);
  }
  ed.screen.put(ed.row, ed.last, chr::kSpace, ed.attr);
}

// Ctrl+End: spaces from the cursor to the field's last cell; the cursor stays.
void clear_to_end(Editor& ed) {
  if (!ed.in_field) {
    ed.form.error_beep();
    return;
  }
  for (int c = ed.col; c <= ed.last; ++c) ed.screen.put(ed.row, c, chr::kSpace, ed.attr);
}

// The character that typing `code` puts into the current field (a capital
// for a letter in a text field), or nothing when the field refuses it.
std::optional<int> field_char(const Editor& ed, int code) {
  if (code < 0 || code > kHighestCharacter || !ed.in_field) return std::nullopt;
  if (ed.numeric && code != chr::kSpace && (code < kNumericFirst || code > kNumericLast)) {
    return std::nullopt;
  }
  if (ed.capitals && code >= 'a' && code <= 'z') return code - ('a' - 'A');
  if (code < chr::kSpace) return std::nullopt;
  return code;
}

// Acts on a character key; returns the exit key code when it ends editing.
std::optional<int> on_char(Editor& ed, int code) {
  switch (code) {
    case chr::kEsc:
      return code;
    case chr::kEnter:
      if (ed.region.top == ed.region.bottom) return code;
      next_row_field(ed);
      return std::nullopt;
    case chr::kBackspace:
      cursor_left(ed);
      return std::nullopt;
    case chr::kTab:
      next_field(ed);
      return std::nullopt;
    case chr::kCtrlBackslash:
      cursor_right(ed);
      return std::nullopt;
    case chr::kCtrlBracket:
      cursor_left(ed);
      return std::nullopt;
    default:
      break;
  }
  if (const std::optional<int> ch = field_char(ed, code)) {
    type_char(ed, *ch);
  } else {
    ed.form.error_beep();
  }
  return std::nullopt;
}

// A paste: its text is typed into the current field from the cursor, as far
// as the field reaches, and the cursor stays in the field. What the field
// cannot take (a character it refuses, what lies beyond its last cell, the
// lines after the first) is left out, with one error beep. Line ends at the
// very end, as a copied line brings, are no part of the text.
void paste_into_field(Editor& ed, std::string_view text) {
  if (!ed.in_field) {
    ed.form.error_beep();
    return;
  }
  while (!text.empty() && text.back() == chr::kEnter) text.remove_suffix(1);
  bool left_out = false;
  bool full = false;
  ed.screen.set_attribute(ed.attr);
  for (const char c : text) {
    const int code = static_cast<std::uint8_t>(c);
    if (full || code == chr::kEnter) {
      left_out = true;
      break;
    }
    const std::optional<int> ch = field_char(ed, code);
    if (!ch) {
      left_out = true;
      continue;
    }
    ed.screen.locate(ed.row, ed.col);
    ed.screen.write_char(static_cast<std::uint8_t>(*ch));
    if (ed.col < ed.last) {
      ++ed.col;
    } else {
      full = true;
    }
  }
  if (left_out) ed.form.error_beep();
}

// Acts on an extended key; returns the exit key code when it ends editing.
std::optional<int> on_extended(Editor& ed, int code) {
  if (code >= scan::kF1 && code <= scan::kF9) return code;
  switch (code) {
    case scan::kDel:
      delete_char(ed);
      break;
    case scan::kShiftTab:
      previous_field(ed);
      break;
    case scan::kHome:
      first_field(ed);
      break;
    case scan::kRight:
      cursor_right(ed);
      break;
    case scan::kLeft:
      cursor_left(ed);
      break;
    case scan::kEnd:
      last_field(ed);
      break;
    case scan::kCtrlEnd:
      clear_to_end(ed);
      break;
    default:  // F10, Up, Down, PgUp, PgDn, Ins and anything undecoded
      ed.form.error_beep();
      break;
  }
  return std::nullopt;
}

}  // namespace

FormEngine::FormEngine(platform::Console& console, const base::CommonBlock& common)
    : console_(console), common_(common), normal_attr_(slot_attribute(base::kSlotNormal)) {}

void FormEngine::set_slot(int slot) {
  screen().set_colours(common_.slot_foreground(slot), common_.slot_background(slot));
}

std::uint8_t FormEngine::slot_attribute(int slot) const {
  return platform::make_attribute(common_.slot_foreground(slot), common_.slot_background(slot));
}

void FormEngine::error_beep() {
  console_.beep(common_.beep_frequency, common_.beep_duration);
}

void FormEngine::clear_work_area() {
  platform::Screen& s = screen();
  set_slot(base::kSlotNormal);
  const std::string blanks(kWorkRight - kWorkLeft + 1, ' ');
  for (int row = kWorkTop; row <= kWorkBottom; ++row) {
    s.show_cursor(false);
    s.locate(row, kWorkLeft);
    s.write(blanks);
  }
}

void FormEngine::draw_frame() {
  platform::Screen& s = screen();
  set_slot(base::kSlotFrame);
  s.show_cursor(false);
  // Writes frame character `which` `count` times from (row, col); a character
  // the frame text lacks draws nothing.
  const std::string& chars = common_.frame_chars;
  auto draw = [&](int row, int col, int which, int count) {
    if (which > static_cast<int>(chars.size())) return;
    s.locate(row, col);
    s.write(std::string(count, chars[which - 1]));
  };
  const int edge = kFrameRight - kFrameLeft - 1;
  draw(kFrameTop, kFrameLeft, kTopLeft, 1);
  draw(kFrameTop, kFrameLeft + 1, kTopEdge, edge);
  draw(kFrameTop, kFrameRight, kTopRight, 1);
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
    draw(row, kFrameLeft, kLeftEdge, 1);
    draw(row, kFrameRight, kRightEdge, 1);
  }
  draw(kFrameBottom, kFrameLeft, kBottomLeft, 1);
  draw(kFrameBottom, kFrameLeft + 1, kBottomEdge, edge);
  draw(kFrameBottom, kFrameRight, kBottomRight, 1);
}

void FormEngine::draw_all_items() {
  platform::Screen& s = screen();
  restart(kFirstItem, kFormItemCount);
  while (ahead_ > 0 && next_ >= 1 && next_ <= kFormItemCount) {
    const FormItem& item = kMainForm[next_ - 1];
    ++next_;
    --ahead_;
    set_slot(item.type);
    s.show_cursor(false);
    s.locate(item.row, item_column(item));
    s.write(item.text);
  }
}

void FormEngine::restart(int start_item, int items_ahead) {
  next_ = start_item;
  ahead_ = items_ahead;
}

std::string_view FormEngine::next_named_item() {
  // A start outside the table ends the walk like an exhausted budget.
  while (ahead_ > 0 && next_ >= 1 && next_ <= kFormItemCount) {
    const int number = next_;
    ++next_;
    --ahead_;
    const FormItem& item = kMainForm[number - 1];
    if (item.name.empty()) continue;
    current_ = number;
    set_slot(item.type);
    screen().locate(item.row, item_column(item));
    return item.name;
  }
  return {};
}

std::optional<std::string> FormEngine::read_field_text() {
  if (next_named_item().empty()) return std::nullopt;
  const FormItem& item = current_item();
  const int width = static_cast<int>(item.text.size());
  std::string text = screen().text(item.row, item_column(item), width);
  text.resize(width, ' ');
  return text;
}

int FormEngine::field_editor(const Region& region) {
  platform::Screen& s = screen();
  Editor ed{*this, s, region};
  // Only the part of the region that lies on the screen is edited.
  ed.region.top = std::max(region.top, 1);
  ed.region.bottom = std::min(region.bottom, platform::kRows);
  ed.region.left = std::max(region.left, 1);
  ed.region.right = std::min(region.right, platform::kCols);
  ed.row = region.top;
  ed.col = region.left;
  if (ed.cell_count() > 0) {
    ed.row = ed.region.top;
    ed.col = ed.region.left;
    // Editing starts in the field at the region's top-left cell. Should that
    // cell lie outside any field, the editor starts in the region's first
    // field instead (or beeps when it has none), so that it never writes
    // over labels.
    if (ed.is_field_cell(0)) {
      scan_field(ed, ed.row, ed.col);
    } else {
      first_field(ed);
    }
  } else {
    ed.form.error_beep();
  }

  for (;;) {
    s.locate(ed.row, ed.col);
    s.show_cursor(true);
    const platform::Key key = console_.wait_key();
    if (key.none()) continue;
    s.show_cursor(false);
    if (key.is_extended(scan::kPaste)) {
      paste_into_field(ed, console_.pasted());
      continue;
    }
    const std::optional<int> exit =
        key.is_char() ? on_char(ed, key.code) : on_extended(ed, key.code);
    if (exit) return *exit;
  }
}

}  // namespace forms
