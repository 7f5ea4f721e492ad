// The form engine: draws the frame and the main form's items, walks the form
// table for named items, and runs the field editor on a region of the form.
// The screen itself holds field contents while the user edits: the editor
// finds fields by their colour (any cell whose attribute differs from the
// normal attribute), and callers read finished values back from the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/common_block.h"
#include "forms/form_table.h"
#include "platform/console.h"

namespace forms {

struct Region {
  int top;
  int bottom;
  int left;
  int right;
};

class FormEngine {
 public:
  FormEngine(platform::Console& console, const base::CommonBlock& common);

  platform::Console& console() { return console_; }
  platform::Screen& screen() { return console_.screen(); }
  const base::CommonBlock& common() const { return common_; }

  // Writing colours := colour slot `slot` of the common block.
  void set_slot(int slot);
  std::uint8_t slot_attribute(int slot) const;
  // Foreground of slot 1 + 16 × background of slot 1, as an attribute byte.
  std::uint8_t normal_attribute() const { return normal_attr_; }
  // The error beep: the common block's frequency for its duration.
  void error_beep();

  // Rows 2–23, columns 2–78 become spaces in slot 1.
  void clear_work_area();
  // The frame of the common block's frame characters, in slot 11.
  void draw_frame();
  // Restarts the form cursor at item 1 with 55 ahead and draws every item.
  void draw_all_items();

  // Sets the form cursor: the next item is `start_item` (from 1) and
  // `items_ahead` items remain.
  void restart(int start_item, int items_ahead);
  // The next named item's name, or "" when no item is ahead. A found item
  // becomes the current item; the writing colours become its slot's and the
  // screen cursor stands at its first cell.
  std::string_view next_named_item();
  // next_named_item(), then the text of the item's width read back from the
  // screen; nothing when no named item was ahead.
  std::optional<std::string> read_field_text();
  // The current item (valid after next_named_item() found one).
  const FormItem& current_item() const { return kMainForm[current_ - 1]; }

  // Lets the user edit the fields of `region`, starting at its top row and
  // left column. Returns the exit key code: 27 (Esc), 13 (Enter, only in a
  // region of one row) or 59–67 (F1–F9). A paste goes into the current
  // field alone, as far as it reaches.
  int field_editor(const Region& region);

 private:
  platform::Console& console_;
  const base::CommonBlock& common_;
  std::uint8_t normal_attr_;
  int next_ = 1;     // next item number
  int ahead_ = 0;    // items still ahead
  int current_ = 1;  // current item number
};

}  // namespace forms
