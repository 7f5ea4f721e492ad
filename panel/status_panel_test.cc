/*
 * Checks how one call of status_refresh opens the NAME, MISC and INDEX files, writes a date and a
 * count for them on rows 6 to 8, and decides whether the index is usable. A test puts a matching
 * family into memory files, removes or changes one where needed, refreshes, then reads back the
 * returned flags, the screen and the recorded waits. Keys are queued before the refresh, because a
 * warning waits for its key inside that call. Tests that judge the message line first fill row 25
 * with x, so blanked columns can be told from untouched ones.
 */
#include "panel/status_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/test_fixtures.h"

namespace panel {
namespace {

using namespace files;

using platform::Key;
using testing::Bytes;
using testing::Env;

// The three files of one family: 3 persons, 2 marriages, a complete index.
void put_family(Env& env, int index_count = 3, const std::uint8_t* index_stamp = testing::kStamp) {
  // Dates go in as a year and month * 100 + day, so 1991 and 1115 come back on the panel as "15
  // Nov 1991".
  env.fs.put("NAME.DAT", testing::name_file(3, 1991, 1115));
  env.fs.put("MISC.DAT", testing::misc_file(2, 1991, 1231));
  // By default the index holds as many records as NAME has persons. An index_count of 2 against
  // those 3 makes it partial, and another stamp makes it belong to a different NAME file.
  env.fs.put("INDEX.DAT", testing::index_file(18 + 128, {0x020F, 0x0802}, index_count, 1992, 704,
                                              {3, 1, 2}, index_stamp));
}

// Row `row` of the panel: the date item from column 34 and the count item
// from column 46.
std::string date_at(Env& env, int row) {
  return env.console.screen().text(row, 34, 11);
}
std::string count_at(Env& env, int row) {
  return env.console.screen().text(row, 46, 5);
}

// Builds the whole expected row 25 as it stands during a wait. Columns count from 1, hence the - 1
// on each index: message_row(32, "Partial Index...", 78) blanks columns 1 to 78, puts the 16
// characters in 32 to 47 and leaves x in 79 and 80. The text has to fit within the 80 columns, or
// the row would grow.
std::string message_row(int column, std::string_view text, int last_column, char fill = 'x') {
  std::string row(80, fill);
  for (int c = 1; c <= last_column; ++c) row[c - 1] = ' ';
  row.replace(column - 1, text.size(), text);
  return row;
}

TEST(StatusRefresh, ShowsTheThreeFilesAndFindsTheIndexUsable) {
  Env env;
  put_family(env);
  env.fill_message_row();

  StatusRefresh r = status_refresh(env.form, env.fs, false);

  EXPECT_EQ(date_at(env, 6), "15 Nov 1991");
  EXPECT_EQ(count_at(env, 6), "    3");
  EXPECT_EQ(date_at(env, 7), "31 Dec 1991");
  EXPECT_EQ(count_at(env, 7), "    2");
  EXPECT_EQ(date_at(env, 8), " 4 Jul 1992");
  EXPECT_EQ(count_at(env, 8), "    3");
  for (int row = 6; row <= 8; ++row) {
    // First and last columns of the two items: 34 + 11 - 1 = 44 for the date, 46 + 5 - 1 = 50 for
    // the count.
    for (int col : {34, 44, 46, 50}) {
      EXPECT_EQ(env.console.screen().attr_at(row, col), testing::kValueAttr) << row << "," << col;
    }
    // Column 45, between the two items, is not written.
    EXPECT_EQ(env.console.screen().cell(row, 45), platform::Cell{});
  }

  EXPECT_TRUE(r.index_usable);
  EXPECT_TRUE(r.name_ok);
  EXPECT_TRUE(r.misc_ok);
  EXPECT_TRUE(r.index_read);
  EXPECT_EQ(r.name.record_count, 3);
  EXPECT_EQ(r.misc.record_count, 2);
  EXPECT_EQ(r.index.record_count, 3);
  EXPECT_TRUE(r.index.substitution);
  ASSERT_EQ(r.index.key_list.count, 2);
  EXPECT_EQ(r.index.key_list.entries[0], 0x020F);
  // No warning; the message line is blanked (columns 1–78).
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_EQ(env.row25(), std::string(78, ' ') + "xx");
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(StatusRefresh, NoIndexFile) {
  Env env;
  put_family(env);
  env.fs.remove("INDEX.DAT");
  env.fill_message_row();

  // Even with true as the last argument, an absent index brings no warning, unlike a mismatched or
  // partial one.
  StatusRefresh r = status_refresh(env.form, env.fs, true);

  EXPECT_EQ(date_at(env, 8), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 8), "    0");
  EXPECT_FALSE(r.index_read);
  EXPECT_FALSE(r.index_usable);
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_EQ(env.row25(), std::string(80, 'x'));  // not touched
  EXPECT_FALSE(env.fs.has("INDEX.DAT"));
}

TEST(StatusRefresh, IndexOfAnotherNameFile) {
  Env env;
  put_family(env, 3, testing::kOtherStamp);  // counts equal, stamps differ
  env.fill_message_row();
  env.console.push(Key::Char(' '));

  StatusRefresh r = status_refresh(env.form, env.fs, true);

  EXPECT_FALSE(r.index_usable);
  EXPECT_TRUE(r.index_read);
  ASSERT_EQ(env.console.waits().size(), 1u);  // no "Partial Index..." after it
  // The wait keeps the row as it was while the key was awaited; row25() below reads it after the
  // refresh has blanked the message.
  EXPECT_EQ(env.console.waits()[0].message_row,
            message_row(24, "Index does not match Name file...", 77));
  EXPECT_EQ(env.row25(), std::string(78, ' ') + "xx");
  // The index's own values are still shown.
  EXPECT_EQ(count_at(env, 8), "    3");
}

TEST(StatusRefresh, IndexOfAnotherNameFileWithOtherCountsShowsOnlyTheMismatch) {
  Env env;
  // Both faults at once: 2 records against 3 persons, and a foreign stamp. The mismatch has to
  // win, with a single wait.
  put_family(env, 2, testing::kOtherStamp);
  env.console.push(Key::Char(' '));
  status_refresh(env.form, env.fs, true);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_NE(env.console.waits()[0].message_row.find("Index does not match Name file..."),
            std::string::npos);
}

TEST(StatusRefresh, PartialIndexIsRefusedWithEscAndAcceptedWithAnyOtherKey) {
  // Only Esc (27) refuses. The 'n' case shows that a letter that looks like a "no" still accepts,
  // and F1 covers extended keys.
  struct Case {
    Key key;
    bool usable;
  } cases[] = {
      {Key::Char(27), false},
      {Key::Char(13), true},
      {Key::Char('n'), true},
      {Key::Extended(platform::scan::kF1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.code);
    // A fresh Env for each key, so that the count of waits and the x fill start anew.
    Env env;
    put_family(env, 2);
    env.fill_message_row();
    env.console.push(c.key);

    StatusRefresh r = status_refresh(env.form, env.fs, true);

    EXPECT_EQ(r.index_usable, c.usable);
    ASSERT_EQ(env.console.waits().size(), 1u);
    EXPECT_EQ(env.console.waits()[0].message_row, message_row(32, "Partial Index...", 78));
    EXPECT_EQ(env.row25(), std::string(78, ' ') + "xx");
    // The index's own count stays on the panel whether it was accepted or refused.
    EXPECT_EQ(count_at(env, 8), "    2");
  }
}

TEST(StatusRefresh, MissingMiscFileMakesTheIndexUnusableWithoutAWarning) {
  Env env;
  put_family(env);
  env.fs.remove("MISC.DAT");
  env.fill_message_row();

  StatusRefresh r = status_refresh(env.form, env.fs, false);

  EXPECT_FALSE(r.misc_ok);
  EXPECT_FALSE(r.index_usable);
  EXPECT_TRUE(r.index_read);
  EXPECT_EQ(date_at(env, 7), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 7), "    0");
  EXPECT_TRUE(env.console.waits().empty());
  // The line is blanked here though no message waited on it, whereas the year-zero test below
  // expects it untouched.
  EXPECT_EQ(env.row25(), std::string(78, ' ') + "xx");
  EXPECT_FALSE(env.fs.has("MISC.DAT"));
}

TEST(StatusRefresh, MissingMiscFileIsReportedAfterAMenuKey) {
  Env env;
  put_family(env);
  env.fs.remove("MISC.DAT");
  env.console.push(Key::Char(' '));
  StatusRefresh r = status_refresh(env.form, env.fs, true);
  EXPECT_FALSE(r.index_usable);
  ASSERT_EQ(env.console.waits().size(), 1u);
  // substr counts from 0, so the 31 characters are those of columns 22 to 52.
  EXPECT_EQ(env.console.waits()[0].message_row.substr(21, 31), "Unable to open file MISC.DAT...");
}

TEST(StatusRefresh, NameUpdateYearZeroMakesTheIndexUnusableWithoutAWarning) {
  Env env;
  put_family(env);
  env.fs.put("NAME.DAT", testing::name_file(3, 0, 1115));
  env.fill_message_row();

  StatusRefresh r = status_refresh(env.form, env.fs, false);

  EXPECT_FALSE(r.index_usable);
  EXPECT_TRUE(r.name_ok);
  // A zero year leaves its place blank, while day and month are still shown and the item keeps its
  // 11 columns.
  EXPECT_EQ(date_at(env, 6), "15 Nov     ");
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_EQ(env.row25(), std::string(80, 'x'));
}

TEST(StatusRefresh, MissingNameFileAtStartUp) {
  Env env;
  put_family(env);
  env.fs.remove("NAME.DAT");
  // Needed despite the false argument, as the refusal of MISC waits for a key.
  env.console.push(Key::Char(' '));

  StatusRefresh r = status_refresh(env.form, env.fs, false);

  EXPECT_FALSE(r.name_ok);
  EXPECT_FALSE(r.index_usable);
  EXPECT_EQ(date_at(env, 6), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 6), "    0");
  // The MISC file is checked against the zero stamp the NAME open left, and
  // that refusal shows even at start-up.
  EXPECT_FALSE(r.misc_ok);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(24, 30), "Unmatched NAME & MISC Files...");
  EXPECT_FALSE(env.fs.has("NAME.DAT"));
}

TEST(StatusRefresh, DamagedIndexShowsAsNoIndex) {
  Env env;
  put_family(env);
  Bytes b = env.fs.get("INDEX.DAT");
  // One changed byte near the start is enough for the index to be refused and treated as if
  // absent, with no keys taken from it.
  b[1] = 13;
  env.fs.put("INDEX.DAT", b);
  StatusRefresh r = status_refresh(env.form, env.fs, true);
  EXPECT_FALSE(r.index_read);
  EXPECT_FALSE(r.index_usable);
  EXPECT_EQ(r.index.key_list.count, 0);
  EXPECT_EQ(date_at(env, 8), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 8), "    0");
  EXPECT_TRUE(env.console.waits().empty());
}

TEST(StatusRefresh, HandsTheOpenFilesToACallerThatAsks) {
  Env env;
  put_family(env);
  StatusFiles files;
  StatusRefresh r = status_refresh(env.form, env.fs, true, &files);
  ASSERT_TRUE(r.index_usable);
  // These checks must be ASSERTs: file is dereferenced below, and a null one has to end the test
  // first.
  ASSERT_NE(files.name.file, nullptr);
  ASSERT_NE(files.misc.file, nullptr);
  ASSERT_NE(files.index.file, nullptr);
  EXPECT_EQ(files.index.file->record_length(), 28);
  Person p;
  // Reading the last of the 3 persons shows that the handed-over file is still open after the
  // refresh has returned.
  EXPECT_TRUE(read_person(files.name, 3, &p).ok());
}

TEST(StatusRefresh, RefreshingAgainOverwritesOldValues) {
  Env env;
  put_family(env);
  status_refresh(env.form, env.fs, false);
  env.fs.remove("INDEX.DAT");
  env.fs.remove("MISC.DAT");
  // Same Env, so rows 7 and 8 still hold the first refresh's values, and the blanks and zeros must
  // be written over them.
  status_refresh(env.form, env.fs, false);
  EXPECT_EQ(date_at(env, 7), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 7), "    0");
  EXPECT_EQ(date_at(env, 8), std::string(11, ' '));
  EXPECT_EQ(count_at(env, 8), "    0");
}

}  // namespace
}  // namespace panel
