/*
 * Runs the form engine on a test console and checks what it leaves behind: the character and
 * attribute of screen cells, the beep count and the cursor position at each wait for a key. The
 * fixture ties one console, one common block and one engine together, and its helpers paint the
 * form and preset named items. An editor test paints the form, queues its keys and then calls
 * field_editor(), in that order, because the call returns on an exit key that must already be in
 * the queue. Fields are known by colour, so many checks look at attributes as well as text.
 */
#include "forms/form_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/test_block.h"
#include "doubles/test_console.h"
#include "platform/keys.h"

namespace forms {
namespace {

using base::testing::kFrameAttr;
using base::testing::kHeadingAttr;
using base::testing::kNormalAttr;
using base::testing::kNumericAttr;
using base::testing::kTextAttr;
using base::testing::kValueAttr;
using platform::Key;
namespace chr = platform::chr;
namespace scan = platform::scan;

// What the screen held before the program drew anything: a marker in every
// cell, so that cells the form must leave alone can be told apart.
constexpr std::uint8_t kMarkerChar = '#';
// The marker works as long as this attribute and character differ from what the form draws in the
// cells being checked. If the test block took on this colour, a stray write could pass for an
// untouched cell.
constexpr std::uint8_t kMarkerAttr = 0x4E;

// The regions of the F1 and F2 commands.
constexpr Region kFileNames{6, 9, 19, 32};
// Region is filled in the order top, bottom, left, right, so this is rows 6 to 13 and columns 68
// to 75, not two corner points.
constexpr Region kSettings{6, 13, 68, 75};

// GoogleTest builds a new fixture for each TEST_F, so a test may change block_ or leave keys and
// beeps behind without affecting the next one. Within a single test the console's logs carry on
// across repeated editor runs unless they are cleared.
class FormEngineTest : public ::testing::Test {
 protected:
  FormEngineTest() : block_(base::testing::test_block()) {}

  platform::Screen& screen() { return console_.screen(); }

  // Leaves the writing colours set to the marker's before filling the cells, so drawing code that
  // forgets to choose its slot shows up as marker-coloured text.
  void fill_with_marker() {
    screen().set_attribute(kMarkerAttr);
    screen().clear();
    for (int r = 1; r <= platform::kRows; ++r) {
      for (int c = 1; c <= platform::kCols; ++c) screen().put(r, c, kMarkerChar, kMarkerAttr);
    }
  }

  // The main form as start-up leaves it before the information refresh.
  FormEngine& drawn_form() {
    // The marker has to go down first: rows 1, 24 and 25 and columns 1, 79 and 80 lie outside the
    // cleared area, so what shows there afterwards is either the frame or the marker. The items
    // come last because clear_work_area() would wipe them.
    fill_with_marker();
    form_.clear_work_area();
    form_.draw_frame();
    form_.draw_all_items();
    return form_;
  }

  // Writes `text` into the named item `name` the way the program does.
  void write_item(std::string_view name, std::string_view text) {
    // Restarting at the first item with the full count makes the search independent of where an
    // earlier walk stopped. When the name matches, next_named_item() has already put the cursor on
    // the item's first cell and set its slot's colours, so the write needs no position or
    // attribute of its own.
    form_.restart(kFirstItem, kFormItemCount);
    for (std::string_view n = form_.next_named_item(); !n.empty(); n = form_.next_named_item()) {
      if (n == name) {
        screen().write(text);
        return;
      }
    }
    // FAIL() returns from this helper alone, so the calling test carries on with the item
    // unwritten. It also needs a function returning void, which is why the helper reports nothing
    // to its caller.
    FAIL() << "no item " << name;
  }

  std::string text_at(int row, int col, int width) { return screen().text(row, col, width); }

  // Where the editor stood at its last wait for a key.
  std::pair<int, int> last_wait() const {
    const auto& w = console_.waits();
    // Rows and columns count from 1, so {0, 0} cannot be mistaken for a real position when the
    // editor never waited.
    return w.empty() ? std::pair{0, 0} : std::pair{w.back().row, w.back().col};
  }

  // The positions of all waits, in order.
  std::vector<std::pair<int, int>> wait_positions() const {
    // Entry 0 is the wait before the first key, and entry n is where the cursor stood after n
    // keys. Nothing here clears the log, so this suits tests that run the editor once; after
    // several runs use last_wait().
    std::vector<std::pair<int, int>> out;
    for (const auto& w : console_.waits()) out.push_back({w.row, w.col});
    return out;
  }

  // The declaration order matters. form_ takes references to console_ and block_ in its
  // initializer, so both must be constructed before it and destroyed after it.
  platform::TestConsole console_;
  base::CommonBlock block_;
  FormEngine form_{console_, block_};
};

using Pos = std::pair<int, int>;

// ---------------------------------------------------------------------------
// Colours and the beep.

TEST_F(FormEngineTest, SlotColoursAndNormalAttribute) {
  EXPECT_EQ(form_.normal_attribute(), kNormalAttr);
  EXPECT_EQ(form_.slot_attribute(base::kSlotText), kTextAttr);
  form_.set_slot(base::kSlotNumeric);
  EXPECT_EQ(screen().attribute(), kNumericAttr);

  // Foreground 16–31 is the same colour blinking.
  block_.foreground[5] = 20;
  // Foreground 20 is 16 + 4, which gives the blink bit 0x80 and colour 4; background 2 moves up to
  // 0x20, so the byte is 0xA4. The block is changed after form_ was built, which shows that slot
  // colours are read from the block at the time of the call.
  block_.background[5] = 2;
  form_.set_slot(5);
  EXPECT_EQ(screen().attribute(), 0x80 | 0x20 | 4);
  EXPECT_EQ(form_.slot_attribute(5), 0x80 | 0x20 | 4);
}

TEST_F(FormEngineTest, NormalAttributeOfBlinkingSlotOneIsTheCellAttribute) {
  // The normal attribute is a byte stored in the engine, so this test builds a second engine on
  // the changed block instead of editing block_ under form_.
  base::CommonBlock blinking = base::testing::test_block();
  blinking.foreground[base::kSlotNormal] = 23;  // 7 blinking
  FormEngine form(console_, blinking);
  // Foreground 23 on background 1 must come out as 0x97. The plain sum 23 + 16 × 1 would be 0x27,
  // which no cell holds, and the editor would then take each blank cell of the work area for a
  // field because its colour differs from normal.
  EXPECT_EQ(form.normal_attribute(), 0x80 | 0x10 | 7);
  form.clear_work_area();
  EXPECT_EQ(screen().attr_at(2, 2), form.normal_attribute());
}

TEST_F(FormEngineTest, ErrorBeepUsesCommonBlockTone) {
  form_.error_beep();
  // ASSERT rather than EXPECT, because the next lines index the log and must not run when it is
  // empty.
  ASSERT_EQ(console_.beeps(), 1);
  EXPECT_EQ(console_.beep_log()[0].frequency, base::testing::kBeepFrequency);
  EXPECT_EQ(console_.beep_log()[0].duration, base::testing::kBeepDuration);
}

// ---------------------------------------------------------------------------
// Drawing.

TEST_F(FormEngineTest, ClearWorkAreaTouchesOnlyRowsTwoToTwentyThree) {
  fill_with_marker();
  form_.clear_work_area();
  EXPECT_FALSE(screen().cursor_visible());
  for (int r = 1; r <= platform::kRows; ++r) {
    for (int c = 1; c <= platform::kCols; ++c) {
      const bool inside = r >= 2 && r <= 23 && c >= 2 && c <= 78;
      // Each cell is compared with one of two exact values, so a clear that is one row or column
      // too large fails just as one that is too small. Row 24 and column 79 are the nearest cells
      // that must keep the marker.
      const platform::Cell expected =
          inside ? platform::Cell{' ', kNormalAttr} : platform::Cell{kMarkerChar, kMarkerAttr};
      ASSERT_EQ(screen().cell(r, c), expected) << "row " << r << " col " << c;
    }
  }
}

TEST_F(FormEngineTest, FrameCells) {
  fill_with_marker();
  // The work area is deliberately not cleared here, so the marker still in column 2 shows that the
  // frame does not spill inwards.
  form_.draw_frame();
  EXPECT_FALSE(screen().cursor_visible());
  auto frame_cell = [](std::uint8_t ch) { return platform::Cell{ch, kFrameAttr}; };
  EXPECT_EQ(screen().cell(1, 1), frame_cell(0xC9));
  EXPECT_EQ(screen().cell(1, 79), frame_cell(0xBB));
  EXPECT_EQ(screen().cell(24, 1), frame_cell(0xC8));
  EXPECT_EQ(screen().cell(24, 79), frame_cell(0xBC));
  for (int c = 2; c <= 78; ++c) {
    EXPECT_EQ(screen().cell(1, c), frame_cell(0xCD)) << c;
    EXPECT_EQ(screen().cell(24, c), frame_cell(0xCD)) << c;
  }
  for (int r = 2; r <= 23; ++r) {
    EXPECT_EQ(screen().cell(r, 1), frame_cell(0xBA)) << r;
    EXPECT_EQ(screen().cell(r, 79), frame_cell(0xBA)) << r;
    EXPECT_EQ(screen().cell(r, 2).ch, kMarkerChar) << r;  // inside untouched
  }
  for (int r = 1; r <= platform::kRows; ++r) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. The same is done wherever a braced Cell or Pos is written inside an assertion.
    EXPECT_EQ(screen().cell(r, 80), (platform::Cell{kMarkerChar, kMarkerAttr})) << r;
  }
  for (int c = 1; c <= platform::kCols; ++c) {
    EXPECT_EQ(screen().cell(25, c), (platform::Cell{kMarkerChar, kMarkerAttr})) << c;
  }
}

TEST_F(FormEngineTest, MissingFrameCharactersDrawNothing) {
  // The characters are taken by position, and one that is missing leaves its cells alone instead
  // of blanking them. The bottom edge stays undrawn although it normally shows the same 0xCD as
  // the top edge, so it has its own place in the string and does not reuse the second character.
  block_.frame_chars = "\xC9\xCD\xBB";  // corners and top edge only
  fill_with_marker();
  form_.draw_frame();
  EXPECT_EQ(screen().char_at(1, 1), 0xC9);
  EXPECT_EQ(screen().char_at(1, 40), 0xCD);
  EXPECT_EQ(screen().char_at(1, 79), 0xBB);
  const platform::Cell marker{kMarkerChar, kMarkerAttr};
  for (int r = 2; r <= 24; ++r) {
    EXPECT_EQ(screen().cell(r, 1), marker) << r;
    EXPECT_EQ(screen().cell(r, 79), marker) << r;
  }
  EXPECT_EQ(screen().cell(24, 40), marker);

  block_.frame_chars.clear();
  fill_with_marker();
  form_.draw_frame();
  EXPECT_EQ(screen().cell(1, 1), marker);
}

TEST_F(FormEngineTest, TitleIsCentredOnRowThree) {
  drawn_form();
  // The title is 39 characters wide, so starting at column 20 it ends at column 58. The cells at
  // 19 and 59 must still be plain work area.
  EXPECT_EQ(text_at(3, 20, 39), "* * *  Family File INDEX Program  * * *");
  for (int c = 20; c <= 58; ++c) EXPECT_EQ(screen().attr_at(3, c), kHeadingAttr) << c;
  EXPECT_EQ(screen().cell(3, 19), (platform::Cell{' ', kNormalAttr}));
  EXPECT_EQ(screen().cell(3, 59), (platform::Cell{' ', kNormalAttr}));
}

TEST_F(FormEngineTest, EveryItemIsDrawnInItsSlot) {
  drawn_form();
  // Some cells by hand: a heading, a label, the entry fields and a
  // display-only value.
  EXPECT_EQ(text_at(5, 5, 17), "FILE Information:");
  EXPECT_EQ(screen().attr_at(5, 5), kHeadingAttr);
  EXPECT_EQ(screen().cell(6, 8), (platform::Cell{'N', kNormalAttr}));
  for (int c = 19; c <= 32; ++c) {
    EXPECT_EQ(screen().cell(6, c), (platform::Cell{' ', kTextAttr})) << c;
  }
  // A field ends where the attribute returns to normal. Column 33 therefore has to stay normal, or
  // the name field would run on past its 14 cells.
  EXPECT_EQ(screen().attr_at(6, 33), kNormalAttr);
  EXPECT_EQ(screen().cell(6, 68), (platform::Cell{' ', kNumericAttr}));
  EXPECT_EQ(screen().cell(6, 71), (platform::Cell{' ', kTextAttr}));
  EXPECT_EQ(screen().attr_at(7, 75), kNumericAttr);
  EXPECT_EQ(screen().attr_at(8, 74), kNormalAttr);   // L3 display-only
  EXPECT_EQ(screen().attr_at(13, 68), kNormalAttr);  // S8 display-only
  EXPECT_EQ(screen().attr_at(13, 71), kTextAttr);    // D8
  EXPECT_EQ(text_at(17, 18, 23), "F9  RETURN to MAIN MENU");

  // And every item of the table.
  for (const FormItem& item : kMainForm) {
    // Column 0 in the table means centred. The 20 fits the 39-character title alone, so a second
    // centred item or a title of another width needs this line changed.
    const int col = item.column == 0 ? 20 : item.column;
    for (std::size_t i = 0; i < item.text.size(); ++i) {
      const platform::Cell cell = screen().cell(item.row, col + static_cast<int>(i));
      // The cast matters for code page 437 letters: where char is signed, a byte above 127 would
      // otherwise compare as a negative number.
      EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(item.text[i]));
      EXPECT_EQ(cell.attr, form_.slot_attribute(item.type))
          << "item " << item.name << " at row " << item.row << " col " << col + i;
    }
  }
}

TEST_F(FormEngineTest, StatusValueCellsStayInNormalColours) {
  // The status items carry an empty text in the table, so drawing them writes no cell and their
  // colour does not appear yet. Were these cells painted in the value colour, they would differ
  // from normal and look like fields.
  drawn_form();
  for (int row = 6; row <= 8; ++row) {
    for (int c = 34; c <= 50; ++c) {
      EXPECT_EQ(screen().cell(row, c), (platform::Cell{' ', kNormalAttr})) << row << "," << c;
    }
  }
  // Makes sure the loop above proves something: if the test block gave both slots the same
  // colours, it could not tell a painted value cell from a blank one.
  EXPECT_NE(screen().attr_at(6, 34), kValueAttr);
}

TEST_F(FormEngineTest, RowTwentyFiveAndColumnEightyUntouched) {
  drawn_form();
  const platform::Cell marker{kMarkerChar, kMarkerAttr};
  for (int c = 1; c <= platform::kCols; ++c) EXPECT_EQ(screen().cell(25, c), marker) << c;
  for (int r = 1; r <= platform::kRows; ++r) EXPECT_EQ(screen().cell(r, 80), marker) << r;
}

// ---------------------------------------------------------------------------
// Walks over the table.

std::vector<std::string> walk(FormEngine& form, int start, int ahead) {
  // Restarts the cursor first, so each walk is independent of the one before. An empty name is the
  // end signal, whether the budget or the table ran out.
  form.restart(start, ahead);
  std::vector<std::string> names;
  for (std::string_view n = form.next_named_item(); !n.empty(); n = form.next_named_item()) {
    names.emplace_back(n);
    // A walk can yield at most one name for each item in the table. Going beyond that count means
    // the cursor is not advancing, and the break turns an endless loop into a failed comparison.
    if (names.size() > kFormItemCount) break;  // a walk that never ends
  }
  return names;
}

TEST_F(FormEngineTest, WalksHonourTheBudget) {
  std::vector<std::string> editable;
  for (int line = 1; line <= 7; ++line) {
    for (const char* kind : {"S", "D", "L"}) editable.push_back(kind + std::to_string(line));
  }
  EXPECT_EQ(walk(form_, kSettingsFirstItem, kEditableSettingsItems), editable);

  std::vector<std::string> all = editable;
  for (const char* name : {"S8", "D8", "L8"}) all.push_back(name);
  EXPECT_EQ(walk(form_, kSettingsFirstItem, kAllSettingsItems), all);

  const std::vector<std::string> first = walk(form_, kFirstItem, kFormItemCount);
  // Guards the begin() + 4 below, which would be undefined on a shorter list.
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4),
            (std::vector<std::string>{"NFS", "MFS", "IFS", "RFS"}));
  // 4 file names, 6 status values and 8 settings lines of 3 items make 34. Adding a named item to
  // the form changes this number.
  EXPECT_EQ(first.size(), 34u);

  EXPECT_EQ(walk(form_, kStatusFirstItem, kStatusItems),
            (std::vector<std::string>{"NCD", "NRC", "MCD", "MRC", "ICD", "IRC"}));
  // The budget counts table items, named or not. Labels use it up as well, so a budget of 3 from
  // the first item ends before NFS is reached.
  EXPECT_TRUE(walk(form_, kFirstItem, 0).empty());
  EXPECT_TRUE(walk(form_, kFirstItem, 3).empty());  // three labels/headings ahead only
  // Budgets that run past the table's end, and starts outside it.
  EXPECT_EQ(walk(form_, 50, 100).size(), 0u);
  EXPECT_EQ(walk(form_, 49, 100), (std::vector<std::string>{"L8"}));
  // current_item() indexes the table with the item number minus 1, so a start of 0, below 0 or
  // past the last item must never become the current item.
  EXPECT_TRUE(walk(form_, 0, 10).empty());
  EXPECT_TRUE(walk(form_, 56, 10).empty());
  EXPECT_TRUE(walk(form_, -3, 10).empty());
}

TEST_F(FormEngineTest, NextNamedItemPlacesCursorAndColours) {
  drawn_form();
  // Drawing leaves the cursor hidden, so it is switched on here; otherwise the later check that
  // the walk leaves visibility alone would have nothing to detect.
  screen().show_cursor(true);
  form_.restart(kFirstItem, kFormItemCount);
  EXPECT_EQ(form_.next_named_item(), "NFS");
  EXPECT_EQ(screen().row(), 6);
  EXPECT_EQ(screen().col(), 19);
  EXPECT_EQ(screen().attribute(), kTextAttr);
  EXPECT_TRUE(screen().cursor_visible());  // visibility unchanged
  EXPECT_EQ(form_.current_item().name, "NFS");

  form_.restart(kSettingsFirstItem, kAllSettingsItems);
  EXPECT_EQ(form_.next_named_item(), "S1");
  EXPECT_EQ(screen().attribute(), kNumericAttr);
  EXPECT_EQ(form_.next_named_item(), "D1");
  EXPECT_EQ(screen().col(), 71);
  EXPECT_EQ(screen().attribute(), kTextAttr);

  // NCD's cells were drawn in normal colours, yet finding the item selects the value colours. A
  // value written straight after the walk step therefore appears in its own slot.
  form_.restart(kStatusFirstItem, kStatusItems);
  EXPECT_EQ(form_.next_named_item(), "NCD");
  EXPECT_EQ(screen().attribute(), kValueAttr);
  EXPECT_EQ(screen().col(), 34);
}

TEST_F(FormEngineTest, ReadFieldTextGivesTheFullWidth) {
  drawn_form();
  write_item("NFS", "NAME.DAT");
  write_item("RFS", "C:RELATIVEFILE");
  write_item("L2", "15");
  form_.restart(kFirstItem, kFormItemCount);
  // Each read gives the whole width of the item with trailing blanks kept, so NAME.DAT comes back
  // as 14 characters and callers have to trim it themselves.
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>("NAME.DAT      "));
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>(std::string(14, ' ')));
  form_.read_field_text();
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>("C:RELATIVEFILE"));
  // An item of width 0 gives an empty string, while the end of the walk gives nullopt. Callers
  // must test the optional and not the text, or they would stop at the first status item.
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>(""));  // NCD, empty

  // The budget of 4 takes in one unnamed item besides S2, D2 and L2, so the fourth read finds
  // nothing ahead.
  form_.restart(kSettingsFirstItem + 4, 4);  // the "Given Name" line
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>(" "));
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>(" "));
  EXPECT_EQ(form_.read_field_text(), std::optional<std::string>("15"));
  EXPECT_EQ(form_.read_field_text(), std::nullopt);
}

// ---------------------------------------------------------------------------
// The field editor.

TEST_F(FormEngineTest, LettersBecomeCapitalsInTextFields) {
  drawn_form();
  console_.type("a.z");
  console_.push(Key::Char(0x82));  // a code-page 437 letter, written as it is
  console_.push(Key::Char(chr::kEsc));
  EXPECT_EQ(form_.field_editor(kFileNames), chr::kEsc);
  EXPECT_EQ(text_at(6, 19, 4), "A.Z\x82");
  for (int c = 19; c <= 22; ++c) EXPECT_EQ(screen().attr_at(6, c), kTextAttr);
  EXPECT_EQ(last_wait(), (Pos{6, 23}));
  EXPECT_EQ(console_.beeps(), 0);
}

TEST_F(FormEngineTest, NumericFieldTakesOnlySpaceAndParenToColon) {
  struct Case {
    int code;
    bool accepted;
  };
  const Case cases[] = {
      {' ', true},   {'(', true},  {')', true},   {'-', true},
      {'.', true},   {'0', true},  {'9', true},   {':', true},
      {'\'', false}, {';', false}, {'x', false},  {'X', false},
      {'a', false},  {1, false},   {0xE1, false}, {chr::kSpace - 1, false},
  };
  // The codes sit on both edges of the accepted ranges. Space (32) and 40 to 58 pass, while 31, 39
  // and 59 are the nearest neighbours that must be refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    drawn_form();
    // The field starts with a 7, so a refused key that blanks or overwrites the cell is noticed.
    write_item("S1", "7");
    // The beep count runs on through the loop, so it is reset for each case.
    console_.clear_beeps();
    console_.push({Key::Char(c.code), Key::Char(chr::kEsc)});
    form_.field_editor(kSettings);
    EXPECT_EQ(console_.beeps(), c.accepted ? 0 : 1);
    EXPECT_EQ(screen().char_at(6, 68), c.accepted ? c.code : '7');
    EXPECT_EQ(screen().attr_at(6, 68), kNumericAttr);
    // A full one-cell field moves on to D1; a refused key leaves the cursor.
    EXPECT_EQ(last_wait(), (c.accepted ? Pos{6, 71} : Pos{6, 68}));
  }
}

TEST_F(FormEngineTest, ControlCharactersBeepInTextFields) {
  drawn_form();
  console_.push({Key::Char(1), Key::Char(31), Key::Char(chr::kEsc)});
  form_.field_editor(kFileNames);
  EXPECT_EQ(console_.beeps(), 2);
  EXPECT_EQ(text_at(6, 19, 14), std::string(14, ' '));
}

TEST_F(FormEngineTest, FullFieldMovesOnAndLastFieldWrapsToFirst) {
  drawn_form();
  // The field has 14 cells in columns 19 to 32. The 14th letter moves the cursor to the next field
  // at once, without waiting for a 15th.
  console_.type("ABCDEFGHIJKLMN");  // fills NFS
  console_.type("X");               // first cell of MFS
  console_.push(Key::Char(chr::kEsc));
  form_.field_editor(kFileNames);
  EXPECT_EQ(text_at(6, 19, 14), "ABCDEFGHIJKLMN");
  EXPECT_EQ(screen().char_at(7, 19), 'X');
  EXPECT_EQ(console_.waits()[14].row, 7);  // after the 14th character
  EXPECT_EQ(console_.waits()[14].col, 19);

  // From RFS, the region's last field, a full field wraps to NFS.
  drawn_form();
  // End jumps to the region's last field, which saves tabbing through the other three.
  console_.push({Key::Extended(scan::kEnd)});
  console_.type("RELATIVE.DAT++");
  console_.push(Key::Char(chr::kEsc));
  form_.field_editor(kFileNames);
  EXPECT_EQ(text_at(9, 19, 14), "RELATIVE.DAT++");
  EXPECT_EQ(last_wait(), (Pos{6, 19}));
}

// A paste goes into the field the cursor is in and no other: the other
// file names stay as they were, and what does not fit gets one beep.
TEST_F(FormEngineTest, PasteFillsTheCurrentFieldAlone) {
  // A paste that fills the field leaves the cursor on the last cell, column 32, where typing would
  // move on. However many characters are lost, there is one beep; trailing carriage returns go
  // silently. The case with refused characters passes its length of 5 because of the embedded zero
  // byte, and splits the literal so that the c is not read as part of the hex escape.
  const struct {
    const char* what;
    int start_col;  // in the NAME file's field
    std::string text;
    std::string field;  // the NAME file's field afterwards
    int cursor_col;
    int beeps;
  } cases[] = {
      {"fits", 19, "c:family.dat", "C:FAMILY.DAT  ", 31, 0},
      {"a copied line's end dropped", 19, "a.dat\r\r", "A.DAT         ", 24, 0},
      {"fills the field exactly", 19, "abcdefghijklmn", "ABCDEFGHIJKLMN", 32, 0},
      {"cut at the field's end", 19, "/home/ann/family/NAME.DAT", "/HOME/ANN/FAMI", 32, 1},
      {"from the cursor on", 23, "xyz", "    XYZ       ", 26, 0},
      {"only the first line", 19, "one\rtwo", "ONE           ", 22, 1},
      {"refused characters left out", 19,
       std::string("a\0b\x01"
                   "c",
                   5),
       "ABC           ", 22, 1},
      {"a code page 437 letter", 19, "m\x81ller", "M\x81LLER        ", 25, 0},
      {"nothing", 19, "", "              ", 19, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drawn_form();
    // MFS is the next field down and holds a known name, so pasted text that spills over would be
    // seen there.
    write_item("MFS", "MISC.DAT");
    console_.clear_beeps();
    for (int col = 19; col < c.start_col; ++col) console_.push(Key::Extended(scan::kRight));
    console_.paste(c.text);
    console_.push(Key::Char(chr::kEsc));
    form_.field_editor(kFileNames);
    EXPECT_EQ(text_at(6, 19, 14), c.field);
    EXPECT_EQ(text_at(7, 19, 14), "MISC.DAT      ");
    EXPECT_EQ(last_wait(), (Pos{6, c.cursor_col}));
    EXPECT_EQ(console_.beeps(), c.beeps);
  }
}

TEST_F(FormEngineTest, PasteIntoANumericFieldTakesWhatItAccepts) {
  drawn_form();
  // The 4 fills the single cell and the x is refused with a beep. Typing the 4 would have moved
  // the cursor on to D1.
  console_.paste("4x");
  console_.push(Key::Char(chr::kEsc));
  form_.field_editor(kSettings);
  EXPECT_EQ(screen().char_at(6, 68), '4');
  EXPECT_EQ(last_wait(), (Pos{6, 68}));  // the one-cell field keeps the cursor
  EXPECT_EQ(console_.beeps(), 1);
}

TEST_F(FormEngineTest, BackspaceMovesLeftOnlyAndBeepsAtFirstCell) {
  drawn_form();
  console_.push(Key::Char(chr::kBackspace));
  console_.type("ab");
  console_.push({Key::Char(chr::kBackspace), Key::Char(chr::kBackspace), Key::Char(chr::kBackspace),
                 Key::Char(chr::kEsc)});
  form_.field_editor(kFileNames);
  EXPECT_EQ(console_.beeps(), 2);  // the first and the last Backspace
  EXPECT_EQ(text_at(6, 19, 3), "AB ");
  // Seven keys give seven waits. The two Backspaces that work step from column 21 to 19 and leave
  // AB standing, so the key moves without erasing.
  EXPECT_EQ(wait_positions(),
            (std::vector<Pos>{{6, 19}, {6, 19}, {6, 20}, {6, 21}, {6, 20}, {6, 19}, {6, 19}}));
}

TEST_F(FormEngineTest, CursorKeysStayInsideTheField) {
  drawn_form();
  write_item("L1", "10");
  // End and Home cross the whole region, not the field: they go to D8 on row 13 and back to S1.
  console_.push({Key::Extended(scan::kEnd), Key::Extended(scan::kHome), Key::Char(chr::kTab),
                 Key::Char(chr::kTab)});  // to L1
  console_.push({Key::Extended(scan::kLeft), Key::Extended(scan::kRight),
                 Key::Extended(scan::kRight), Key::Char(chr::kCtrlBracket),
                 Key::Char(chr::kCtrlBracket), Key::Char(chr::kCtrlBackslash),
                 Key::Char(chr::kCtrlBackslash), Key::Char(chr::kEsc)});
  form_.field_editor(kSettings);
  EXPECT_EQ(wait_positions(), (std::vector<Pos>{{6, 68},
                                                {13, 71},
                                                {6, 68},
                                                {6, 71},
                                                {6, 74},
                                                {6, 74},  // Left at first cell: beep
                                                {6, 75},
                                                {6, 75},  // Right at last cell: beep
                                                {6, 74},
                                                {6, 74},  // Ctrl+] at first cell: beep
                                                {6, 75},
                                                {6, 75}}));  // Ctrl+\ at last cell: beep
  EXPECT_EQ(console_.beeps(), 4);
  EXPECT_EQ(text_at(6, 74, 2), "10");
}

TEST_F(FormEngineTest, DelShiftsTheRestOfTheFieldLeft) {
  drawn_form();
  write_item("NFS", "ABCDEFGHIJKLMN");
  // Right puts the cursor on the B in column 20. Del removes it, pulls C to N one cell left and
  // blanks column 32.
  console_.push({Key::Extended(scan::kRight), Key::Extended(scan::kDel), Key::Char(chr::kEsc)});
  form_.field_editor(kFileNames);
  EXPECT_EQ(text_at(6, 19, 14), "ACDEFGHIJKLMN ");
  EXPECT_EQ(last_wait(), (Pos{6, 20}));  // the cursor stays

  write_item("NFS", "ABCDEFGHIJKLMN");
  // A new editor run starts again at the region's top left, so 13 steps right lead from column 19
  // to 32. Nothing lies to the right within the field, so Del just blanks the N.
  for (int i = 0; i < 13; ++i) console_.push(Key::Extended(scan::kRight));
  console_.push({Key::Extended(scan::kDel), Key::Char(chr::kEsc)});  // at the last cell
  form_.field_editor(kFileNames);
  EXPECT_EQ(text_at(6, 19, 14), "ABCDEFGHIJKLM ");
  EXPECT_EQ(last_wait(), (Pos{6, 32}));
  for (int c = 19; c <= 32; ++c) EXPECT_EQ(screen().attr_at(6, c), kTextAttr);
  // The shift must stop at the field's edge and neither pull in nor recolour the cell beyond it.
  EXPECT_EQ(screen().cell(6, 33), (platform::Cell{' ', kNormalAttr}));
  EXPECT_EQ(console_.beeps(), 0);
}

TEST_F(FormEngineTest, DelOnLastCellBlanksIt) {
  drawn_form();
  write_item("L2", "15");
  console_.push({Key::Extended(scan::kHome)});
  for (int i = 0; i < 5; ++i) console_.push(Key::Char(chr::kTab));  // S1 D1 L1 S2 D2 → L2
  console_.push({Key::Extended(scan::kRight), Key::Extended(scan::kDel), Key::Char(chr::kEsc)});
  form_.field_editor(kSettings);
  EXPECT_EQ(last_wait(), (Pos{7, 75}));
  EXPECT_EQ(text_at(7, 74, 2), "1 ");
  EXPECT_EQ(screen().attr_at(7, 75), kNumericAttr);
}

TEST_F(FormEngineTest, CtrlEndClearsToEndOfField) {
  drawn_form();
  write_item("MFS", "MISC.DAT");
  console_.push(Key::Char(chr::kTab));
  for (int i = 0; i < 3; ++i) console_.push(Key::Extended(scan::kRight));
  console_.push({Key::Extended(scan::kCtrlEnd), Key::Char(chr::kEsc)});
  form_.field_editor(kFileNames);
  EXPECT_EQ(text_at(7, 19, 14), "MIS           ");
  EXPECT_EQ(last_wait(), (Pos{7, 22}));
  EXPECT_EQ(screen().attr_at(7, 32), kTextAttr);
}

// Tab visits every field of the F2 region in reading order and wraps around;
// Shift+Tab goes the other way and always lands on a field's first cell.
TEST_F(FormEngineTest, TabAndShiftTabWalkTheSettingsRegion) {
  drawn_form();
  // Rows 6 and 7 have three fields, rows 8 to 12 two and row 13 one, 17 in all; the 18th entry is
  // the wrap back to S1. Display-only items are missing because they have the normal colour.
  const std::vector<Pos> order = {
      {6, 68}, {6, 71},  {6, 74},  {7, 68},  {7, 71},  {7, 74},  {8, 68},  {8, 71},  {9, 68},
      {9, 71}, {10, 68}, {10, 71}, {11, 68}, {11, 71}, {12, 68}, {12, 71}, {13, 71}, {6, 68},
  };
  for (std::size_t i = 1; i < order.size(); ++i) console_.push(Key::Char(chr::kTab));
  console_.push(Key::Extended(scan::kRight));  // S1 has one cell: beeps
  for (std::size_t i = 1; i < order.size(); ++i) console_.push(Key::Extended(scan::kShiftTab));
  console_.push(Key::Char(chr::kEsc));
  form_.field_editor(kSettings);

  std::vector<Pos> expected = order;
  expected.push_back({6, 68});  // Right in the one-cell S1 beeps
  // The index is unsigned, so it is tested before it is decremented and the loop ends cleanly at
  // 0. It starts at the second to last entry, the D field of row 13, because the first Shift+Tab
  // leaves S1 backwards.
  for (std::size_t i = order.size() - 1; i-- > 0;) expected.push_back(order[i]);
  EXPECT_EQ(wait_positions(), expected);
  EXPECT_EQ(console_.beeps(), 1);
}

TEST_F(FormEngineTest, ShiftTabFromSecondCellLandsOnFirstCellOfPreviousField) {
  drawn_form();
  console_.push({Key::Char(chr::kTab), Key::Char(chr::kTab), Key::Char(chr::kTab),  // S2
                 Key::Extended(scan::kShiftTab),                                    // L1
                 Key::Extended(scan::kRight),                                       // L1 2nd
                 Key::Extended(scan::kShiftTab),                                    // D1
                 Key::Char(chr::kEsc)});
  form_.field_editor(kSettings);
  // A search running backwards meets a field's last cell first. From S2 it has to go on through
  // column 75 to 74, and from column 75 it has to leave L1 altogether instead of stopping at L1's
  // own first cell.
  EXPECT_EQ(wait_positions(),
            (std::vector<Pos>{{6, 68}, {6, 71}, {6, 74}, {7, 68}, {6, 74}, {6, 75}, {6, 71}}));
}

TEST_F(FormEngineTest, EnterHomeEndAndShiftTabInTheSettingsRegion) {
  drawn_form();
  console_.push({Key::Extended(scan::kShiftTab),  // from S1: the D field of row 13
                 Key::Char(chr::kEnter),          // row 13 → S of row 6
                 Key::Extended(scan::kEnd),       // D8
                 Key::Extended(scan::kHome),      // S1
                 Key::Char(chr::kEnter),          // first field of row 7
                 Key::Char(chr::kTab),            // D2
                 Key::Char(chr::kEnter),          // S3
                 Key::Char(chr::kEsc)});
  EXPECT_EQ(form_.field_editor(kSettings), chr::kEsc);
  // Enter goes to the first field of the next row, whichever field of the row it is pressed in:
  // from D2 it reaches S3. On the region's last row it wraps to the first.
  EXPECT_EQ(
      wait_positions(),
      (std::vector<Pos>{{6, 68}, {13, 71}, {6, 68}, {13, 71}, {6, 68}, {7, 68}, {7, 71}, {8, 68}}));
  EXPECT_EQ(console_.beeps(), 0);
}

TEST_F(FormEngineTest, EnterEndsEditingOnlyInAOneRowRegion) {
  drawn_form();
  console_.push(Key::Char(chr::kEnter));
  // With one row there is no next row to go to, so Enter becomes the exit key and its code is
  // returned.
  EXPECT_EQ(form_.field_editor(Region{7, 7, 19, 32}), chr::kEnter);

  console_.push({Key::Char(chr::kEnter), Key::Char(chr::kEsc)});
  EXPECT_EQ(form_.field_editor(kFileNames), chr::kEsc);
  EXPECT_EQ(last_wait(), (Pos{7, 19}));
}

TEST_F(FormEngineTest, FunctionKeysOneToNineEndEditing) {
  drawn_form();
  for (int code = scan::kF1; code <= scan::kF9; ++code) {
    console_.push(Key::Extended(code));
    EXPECT_EQ(form_.field_editor(kFileNames), code);
  }
  EXPECT_EQ(console_.beeps(), 0);
  EXPECT_FALSE(screen().cursor_visible());
}

TEST_F(FormEngineTest, OtherExtendedKeysBeepAndChangeNothing) {
  drawn_form();
  write_item("NFS", "NAME");
  // Taken by value on purpose: a reference would follow the live screen, and the comparison below
  // would always succeed.
  const platform::Screen before = screen();
  const int refused[] = {scan::kF10, scan::kUp, scan::kDown, scan::kPgUp, scan::kPgDn,
                         scan::kIns, 0,         1,           200,         -1};
  for (int code : refused) console_.push(Key::Extended(code));
  console_.push(Key::Char(chr::kEsc));
  EXPECT_EQ(form_.field_editor(kFileNames), chr::kEsc);
  EXPECT_EQ(console_.beeps(), static_cast<int>(std::size(refused)));
  for (int r = 1; r <= platform::kRows; ++r) {
    for (int c = 1; c <= platform::kCols; ++c) {
      ASSERT_EQ(screen().cell(r, c), before.cell(r, c)) << r << "," << c;
    }
  }
  for (const auto& w : console_.waits()) EXPECT_EQ((Pos{w.row, w.col}), (Pos{6, 19}));
}

TEST_F(FormEngineTest, NoKeyIsWaitedForAgain) {
  drawn_form();
  // An empty key result is neither an error nor an exit. The editor waits again without a beep,
  // and the next real key still lands in the first cell.
  console_.push({Key::None(), Key::None(), Key::Char('q'), Key::Char(chr::kEsc)});
  EXPECT_EQ(form_.field_editor(kFileNames), chr::kEsc);
  EXPECT_EQ(console_.beeps(), 0);
  EXPECT_EQ(screen().char_at(6, 19), 'Q');
}

TEST_F(FormEngineTest, CursorShownWhileWaitingHiddenAfterwards) {
  drawn_form();
  console_.push({Key::Char('a'), Key::Char(chr::kTab), Key::Char(chr::kEsc)});
  form_.field_editor(kFileNames);
  // Without this count the loop below would also pass on an empty log.
  ASSERT_EQ(console_.waits().size(), 3u);
  for (const auto& w : console_.waits()) EXPECT_TRUE(w.cursor_visible);
  EXPECT_FALSE(screen().cursor_visible());
}

TEST_F(FormEngineTest, WritingColoursAreTheFieldsAfterEditing) {
  drawn_form();
  console_.push({Key::Char(chr::kEsc)});
  form_.field_editor(kSettings);
  // The cursor ended in S1, a numeric field, so text written straight after editing takes that
  // field's colours unless the caller chooses a slot first.
  EXPECT_EQ(screen().attribute(), kNumericAttr);
}

TEST_F(FormEngineTest, RegionWithoutFieldsBeepsAndEndsOnEsc) {
  drawn_form();
  const platform::Screen before = screen();
  console_.push({Key::Char('x'), Key::Char(chr::kTab), Key::Extended(scan::kShiftTab),
                 Key::Extended(scan::kHome), Key::Extended(scan::kEnd), Key::Extended(scan::kDel),
                 Key::Extended(scan::kCtrlEnd), Key::Char(chr::kEnter), Key::Extended(scan::kRight),
                 Key::Char(chr::kEsc)});
  EXPECT_EQ(form_.field_editor(Region{14, 17, 18, 40}), chr::kEsc);  // the command list
  // One beep as the editor starts and finds no field, then one for each of the nine keys before
  // Esc. Even Enter and Tab beep here, since there is nowhere to go.
  EXPECT_EQ(console_.beeps(), 10);  // the start, then every key but Esc
  for (int r = 1; r <= platform::kRows; ++r) {
    for (int c = 1; c <= platform::kCols; ++c) {
      ASSERT_EQ(screen().cell(r, c), before.cell(r, c)) << r << "," << c;
    }
  }
  EXPECT_EQ(last_wait(), (Pos{14, 18}));
}

// Slots 8 and 9 with the colours of slot 1 leave the F2 region without a
// field; every search must end after one pass.
TEST_F(FormEngineTest, FieldColoursEqualToNormalLeaveNoFields) {
  for (int slot : {base::kSlotText, base::kSlotNumeric}) {
    // The engine reads slot colours from the block when it draws, so the change has to come before
    // drawn_form() and needs no new engine.
    block_.foreground[slot] = block_.foreground[base::kSlotNormal];
    block_.background[slot] = block_.background[base::kSlotNormal];
  }
  drawn_form();
  console_.push({Key::Char(chr::kTab), Key::Char(chr::kEnter), Key::Extended(scan::kEnd),
                 Key::Char('1'), Key::Extended(scan::kF1)});
  EXPECT_EQ(form_.field_editor(kSettings), scan::kF1);
  // The start, Tab, Enter, End and the 1 each beep once; F1 ends the editor silently.
  EXPECT_EQ(console_.beeps(), 5);
  EXPECT_EQ(screen().char_at(6, 68), ' ');
}

TEST_F(FormEngineTest, StartOutsideAFieldGoesToTheFirstField) {
  drawn_form();
  console_.type("n");
  console_.push(Key::Char(chr::kEsc));
  // The start cell (6, 9) is inside the label, which has the normal colour. The search for a field
  // runs before the first wait, so the very first key already lands in column 19.
  form_.field_editor(Region{6, 9, 8, 32});  // starts on the label "NAME FILE:"
  EXPECT_EQ(text_at(6, 8, 10), "NAME FILE:");
  EXPECT_EQ(screen().char_at(6, 19), 'N');
  EXPECT_EQ(console_.waits().front().row, 6);
  EXPECT_EQ(console_.waits().front().col, 19);
  EXPECT_EQ(console_.beeps(), 0);
}

TEST_F(FormEngineTest, RegionsReachingOffTheScreenAreCut) {
  drawn_form();
  console_.push({Key::Char(chr::kTab), Key::Extended(scan::kEnd), Key::Char(chr::kEsc)});
  // Bottom 40 and right 100 lie beyond the screen and are cut to row 25 and column 80. Without the
  // cut, the field search would read cells that do not exist.
  EXPECT_EQ(form_.field_editor(Region{20, 40, 60, 100}), chr::kEsc);
  // Rows 20–25, columns 60–80 hold the frame (a field by its colours) and the
  // marker cells; the editor stays on the screen.
  for (const auto& w : console_.waits()) {
    EXPECT_GE(w.row, 20);
    EXPECT_LE(w.row, platform::kRows);
    EXPECT_GE(w.col, 60);
    EXPECT_LE(w.col, platform::kCols);
  }

  console_.push({Key::Char(chr::kTab), Key::Char('x'), Key::Char(chr::kEsc)});
  // Nothing is left of this region after cutting, and the next one has its bounds reversed. In
  // both the editor still has to read keys and return on Esc, so a field search over an empty
  // range must end.
  EXPECT_EQ(form_.field_editor(Region{30, 40, 1, 80}), chr::kEsc);  // wholly off the screen
  console_.push({Key::Char(chr::kEsc)});
  EXPECT_EQ(form_.field_editor(Region{9, 6, 32, 19}), chr::kEsc);  // inside out
}

}  // namespace
}  // namespace forms
