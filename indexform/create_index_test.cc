// Index creation as the user meets it on the form: the prompts, Esc at each
// of them and in each phase, the drive prompt with a full disk, the memory
// message, a failed write, the progress report and the final messages; and
// the bytes of F3 against those of the batch command's way through the
// dialog alone.
#include "indexgen/create_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/name_file.h"
#include "files/record_bytes.h"
#include "indexform/test_fixture.h"
#include "indexgen/relative_ordering.h"

namespace indexgen {
namespace {

using namespace testing;
using platform::Key;
using platform::Outcome;

constexpr int kEsc = 27;

// The constructor puts the old INDEX file in place before any run, so a run that stops early has
// known bytes to be compared with. A test that loops over cases builds a new Session for each one,
// so keys, waits, beeps and files do not carry over.
struct Session {
  Env env;
  Session() { env.fs.put(kIndexName, kOldIndex); }
  // The keys, disk limits and failures must be set on env before this call, since the whole dialog
  // plays out inside it.
  CreateResult run() { return create_index(env.context(), env.request(base::default_settings())); }
  // The final key, which no poll of the phases takes.
  void final_key(Key k = Key::Char(13)) { env.console.push_after_polls(1 << 30, k); }
  // The exact list of names does two jobs: the four standing files are still there, and no work
  // file or temporary file has joined them. A test that adds or removes a file has to compare the
  // bytes itself.
  void expect_old_index_kept() {
    EXPECT_EQ(env.fs.get(kIndexName), kOldIndex);
    EXPECT_EQ(env.fs.names(),
              (std::vector<std::string>{"INDEX.DAT", "MISC.DAT", "NAME.DAT", "RELATIVE.DAT"}));
  }
  std::string row(int r) { return env.console.row_text(r); }
  // An index past the last wait gives an empty string, so a prompt that did not come shows as a
  // text mismatch instead of a read out of range. This also covers size() - 1 on an empty list,
  // which wraps to a huge index.
  std::string wait_text(std::size_t i) {
    return i < env.console.waits().size() ? env.console.waits()[i].message_row : "";
  }
  // The budget for M = 100 with the default keys of 31 bytes.
  void small_memory() { env.capacity(100, 31); }
};

// Session is a base here so that a test with one run can use env, run() and final_key() directly;
// tests with several runs make local Sessions beside it.
struct F3 : ::testing::Test, Session {};

// Builds the 80 cells of a screen row with the text at a 1-based column: at(20, "Select") puts the
// S at index 19.
std::string at(int column, std::string_view text, int last = 78) {
  std::string row(80, ' ');
  row.replace(column - 1, text.size(), text);
  // A text that runs past column 80 makes the string longer in replace, so it is cut back to the
  // row's width here.
  row.resize(80);
  (void)last;
  return row;
}

// No key is supplied for a final message: Esc before the first phase has to return at once,
// without "Process Interrupted".
TEST_F(F3, EscAtTheSelectPromptOrTheQuestionTouchesNothing) {
  for (bool at_question : {false, true}) {
    SCOPED_TRACE(at_question);
    Session t;
    if (at_question) t.env.console.push(Key::Char('1'));
    t.env.console.push(Key::Char(kEsc));
    const CreateResult r = t.run();
    EXPECT_EQ(r.outcome, Outcome::kCancelled);
    EXPECT_FALSE(r.refresh);
    // This comparison takes in columns 79 and 80, which must be blank; the others in this test
    // stop at column 78.
    EXPECT_EQ(t.wait_text(0),
              at(20, "Select:  1)SORTed Index  2)RELATIVE Index").substr(0, 78) + "  ");
    if (at_question) {
      EXPECT_EQ(t.wait_text(1).substr(0, 78),
                at(18, "Substitute Husband's Surname for Wife's (Y/N)").substr(0, 78));
    }
    // One wait per prompt reached, and none after the Esc.
    EXPECT_EQ(t.env.console.waits().size(), at_question ? 2u : 1u);
    t.expect_old_index_kept();
  }
}

TEST_F(F3, ACompletedRunShowsTheProgressReportAndTheCompleteMessage) {
  env.console.push({Key::Char('1'), Key::Char('n')});
  // A key other than Esc has to be swallowed by a poll without stopping the run. If it were left
  // over, it would answer the final message in place of the Enter.
  env.console.push_after_polls(5, Key::Char('x'));  // during the reading phase
  final_key();
  const CreateResult r = run();
  ASSERT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_TRUE(r.refresh);
  const auto& waits = env.console.waits();
  // The three waits are the select prompt, the surname question and the final message, so the 'x'
  // caused no wait of its own.
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[2].message_row.substr(0, 78),
            at(25, "Process Complete at 13:05:09   ...").substr(0, 78));
  // After the key the message line and the report are blank.
  EXPECT_EQ(row(25).substr(0, 77), std::string(77, ' '));
  // Index 11 with length 66 is columns 12 to 77, the area the progress report is written in.
  for (int r19 = 19; r19 <= 23; ++r19) EXPECT_EQ(row(r19).substr(11, 66), std::string(66, ' '));
  EXPECT_NE(env.fs.get(kIndexName), kOldIndex);
}

TEST_F(F3, TheReportWhileItRuns) {
  // Stop at the final message to look at the report.
  env.console.push({Key::Char('1'), Key::Char('N')});
  // This key is used up by a poll, so the script is empty when the final message asks for one.
  env.console.push_after_polls(5, Key::Char('x'));
  // With no key left, the wait at the final message throws ScriptExhausted. That leaves the screen
  // as it stood before the report was blanked, which is why the exception is swallowed.
  try {
    run();
  } catch (const platform::ScriptExhausted&) {
  }
  const platform::Screen& s = env.console.screen();
  // row() gives a string indexed from 0 while attr_at counts columns from 1, so index 11 here and
  // column 12 below are the same cell.
  EXPECT_EQ(row(19).substr(11, 16), "Progress Report:");
  EXPECT_EQ(s.attr_at(19, 12), env.form.slot_attribute(6));
  EXPECT_EQ(row(20).substr(17, 32), "13:05:09    Building Index Array");
  EXPECT_EQ(s.attr_at(20, 18), env.form.slot_attribute(4));
  // The time takes columns 18 to 25 and the phase text starts at column 30. Column 29, the last
  // blank between them, already has the text's attribute.
  EXPECT_EQ(s.attr_at(20, 29), env.form.slot_attribute(1));
  EXPECT_EQ(row(21).substr(17, 33), "13:05:09    Reading sequence data");
  EXPECT_EQ(row(23).substr(17, 31), "13:05:09    Creating Index File");
  EXPECT_EQ(row(22).substr(17, 33), "13:05:09    Sorting sequence data");
}

TEST_F(F3, EscWhileTheKeyArrayIsFilled) {
  env.console.push({Key::Char('1'), Key::Char('N')});
  env.console.push_after_polls(3, Key::Char(kEsc));  // at slot 4
  // Once a phase has begun, a cancelled run still shows a message and waits, so a key is needed
  // after the Esc.
  final_key();
  const CreateResult r = run();
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_FALSE(r.refresh);
  // Wait 2 is the first one after the two prompts: the Esc was seen by a poll, not by a wait.
  EXPECT_EQ(wait_text(2).substr(0, 78),
            at(23, "Process Interrupted at 13:05:09   ...").substr(0, 78));
  expect_old_index_kept();
}

TEST_F(F3, EscInEveryPhaseKeepsTheOldIndexAndLeavesNoWorkFile) {
  // Polls: building fills 100 slots, reading N persons, then the sort.
  for (int polls : {10, 150, 400, 2000, 6000, 20000}) {
    SCOPED_TRACE(polls);
    Session t;
    t.small_memory();
    t.env.console.push({Key::Char('1'), Key::Char('N'), Key::Char('C')});
    t.env.console.push_after_polls(polls, Key::Char(kEsc));
    t.final_key();
    const CreateResult r = t.run();
    // If the run finishes before the Esc is due, larger counts would finish too, so the loop ends
    // here.
    if (r.outcome == Outcome::kCompleted) break;  // past the last poll
    EXPECT_EQ(r.outcome, Outcome::kCancelled);
    EXPECT_FALSE(r.refresh);
    EXPECT_NE(t.wait_text(t.env.console.waits().size() - 1).find("Process Interrupted at "),
              std::string::npos);
    t.expect_old_index_kept();
    // Slots taken before the Esc must be given back on the cancelled path as well.
    EXPECT_EQ(t.env.memory.held(), 0);
  }
}

TEST_F(F3, TheDrivePrompt) {
  small_memory();
  // A refused key beeps and the prompt waits again, so waits 2, 3 and 4 are all the drive prompt
  // (the digit, the comma, the Esc) and wait 5 is the closing message.
  env.console.push({Key::Char('1'), Key::Char('N'), Key::Char('5'), Key::Char(',')});
  env.console.push(Key::Char(kEsc));
  final_key();
  const CreateResult r = run();
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  // The work file is sized for the persons beyond the 100 that fit in memory, at 31 bytes a key.
  // With 400 persons that would be 300 × 31 = 9300 bytes.
  const std::string bytes = std::to_string((env.n - 100) * 31);
  EXPECT_EQ(
      wait_text(2).substr(0, 78),
      at(10, "Enter Drive ID (A,B,C,...) for SORT Workfile of " + bytes + " bytes").substr(0, 78));
  EXPECT_EQ(env.console.beeps(), 2);  // the digit and the comma
  EXPECT_NE(wait_text(5).find("Process Interrupted at "), std::string::npos);
  expect_old_index_kept();
}

TEST_F(F3, AFullDriveShowsAtThePromptAndLeavesNoWorkFile) {
  small_memory();
  // The capacity is for the whole file system, so the sum has to include each file already there;
  // leaving one out would shrink the 1000 spare bytes set below.
  const long files_now =
      static_cast<long>(env.fs.get("NAME.DAT").size() + env.fs.get("MISC.DAT").size() +
                        env.fs.get("RELATIVE.DAT").size() + kOldIndex.size());
  env.fs.set_capacity(files_now + 1000);  // less than the work file needs
  // The lower-case c must come out as drive C in the message. The Enter answers that message, and
  // the Esc then answers the prompt that comes back.
  env.console.push({Key::Char('1'), Key::Char('N'), Key::Char('c'), Key::Char(13)});
  env.console.push(Key::Char(kEsc));
  final_key();
  const CreateResult r = run();
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_EQ(wait_text(3).substr(0, 78),
            at(23, "Insufficient Space in C:$ORTWORK...").substr(0, 78));
  EXPECT_NE(wait_text(4).find("Enter Drive ID"), std::string::npos);
  expect_old_index_kept();
}

TEST_F(F3, AWorkFileThatCannotBeCreatedBringsThePromptBack) {
  small_memory();
  // The failure is set for the upper-case name although the key typed below is 'd', so it takes
  // effect only if the dialog turns the letter into upper case.
  env.fs.fail_open("D:$ORTWORK");
  // A drive that fails does not end the run: Enter clears the error, the prompt returns, and the c
  // lets the same run complete.
  env.console.push({Key::Char('1'), Key::Char('N'), Key::Char('d'), Key::Char(13), Key::Char('c')});
  final_key();
  const CreateResult r = run();
  EXPECT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_EQ(wait_text(3).substr(0, 78), at(24, "Error opening file D:$ORTWORK...").substr(0, 78));
  EXPECT_EQ(env.work_files(), std::vector<std::string>{"D:$ORTWORK"});  // the double's failure mark
}

// A budget that refuses one take, as an allocation fails when the system
// has less than it said.
class RefuseOnce : public platform::MemoryBudget {
 public:
  RefuseOnce(long free, long refused_take) : free_(free), refused_(refused_take) {}
  // The answer stays the same however much has been taken, so the plan made from it expects room
  // for everybody and the refusal comes as a surprise in the middle.
  long free_bytes() override { return free_; }
  bool take(long bytes) override {
    // Takes are counted from 1, and the refused one counts too, so exactly one call fails and
    // later ones succeed. A refused take adds nothing to held_, and the caller must not give it
    // back.
    if (++takes_ == refused_) return false;
    held_ += bytes;
    return true;
  }
  void give_back(long bytes) override { held_ -= bytes; }
  long held_ = 0;

 private:
  long free_;
  long refused_;
  long takes_ = 0;
};

TEST_F(F3, RunningOutOfMemoryTakesTheWorkFilePathWithFiftySlotsFewer) {
  // The 321st take is refused, so 320 slots are held, which is the HiIndex in the message. The run
  // then goes on with 320 - 50 = 270 slots and a work file.
  RefuseOnce budget(1L << 30, 321);
  FormContext c{env.form, env.fs, env.clock, budget};
  env.console.push({Key::Char('1'), Key::Char('N')});
  final_key();  // the memory message comes after polls
  // Keys due after the same number of polls are served in the order they were pushed: Enter for
  // the memory message, C for the drive, Enter for the end. A plain push of C would risk a poll of
  // the filling phase taking it.
  final_key(Key::Char('C'));
  final_key();
  const CreateResult r = create_index(c, env.request(base::default_settings()));
  ASSERT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_EQ(
      wait_text(2).substr(0, 78),
      at(7, "Insufficient program space to read sequence data (HiIndex= 320)...").substr(0, 78));
  EXPECT_NE(wait_text(3).find("Enter Drive ID"), std::string::npos);
  EXPECT_EQ(budget.held_, 0);
  // The last argument is the number of slots, 270. The reference needs it because the run sorts in
  // portions of that size, not with all keys in memory.
  EXPECT_EQ(index_entries(env.fs.get(kIndexName)),
            reference_index(env, base::build_key_list(base::default_settings()), false, 270));
}

TEST_F(F3, AMemoryCapacityOfZeroStopsWithTheMessage) {
  // A slot costs the 31 bytes of its key and 4 more. The 10 bytes above the 6000 kept back divided
  // by 35 give 0 slots.
  env.memory.set_free_bytes(6000 + 10);  // M rounds to 0
  env.console.push({Key::Char('1'), Key::Char('N'), Key::Char(13)});
  final_key();
  const CreateResult r = run();
  // With no slot at all the work file cannot help either, so the run fails without a drive prompt:
  // the closing message follows the memory message directly.
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  EXPECT_EQ(
      wait_text(2).substr(0, 78),
      at(7, "Insufficient program space to read sequence data (HiIndex= 0)...").substr(0, 78));
  EXPECT_NE(wait_text(3).find("Process Interrupted at "), std::string::npos);
  expect_old_index_kept();
}

TEST_F(F3, AFailedWriteKeepsTheOldIndexAndSaysSo) {
  // Two ways to fail at the end: no room while the new file is being written, and a complete new
  // file that cannot be renamed over the old one.
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    Session t;
    if (full) {
      const long files_now =
          static_cast<long>(t.env.fs.get("NAME.DAT").size() + t.env.fs.get("MISC.DAT").size() +
                            t.env.fs.get("RELATIVE.DAT").size() + kOldIndex.size());
      // The entries alone take 2 bytes a person, so 100 spare bytes run out while the new file is
      // written.
      t.env.fs.set_capacity(files_now + 100);
    } else {
      t.env.fs.fail_renames();
    }
    t.env.console.push({Key::Char('1'), Key::Char('N')});
    // Two late keys, one for the error message and one for the closing message; both come after
    // the polls of the earlier phases.
    t.final_key();
    t.final_key();
    const CreateResult r = t.run();
    EXPECT_EQ(r.outcome, Outcome::kFailed);
    // Unlike a cancelled run, a failed write asks for a refresh although the INDEX file has not
    // changed.
    EXPECT_TRUE(r.refresh);
    EXPECT_EQ(t.env.console.beeps(), 1);
    if (full) {
      EXPECT_EQ(t.wait_text(2).substr(0, 78),
                at(23, "Insufficient Space in INDEX.DAT...").substr(0, 78));
    } else {
      EXPECT_EQ(t.wait_text(2).substr(24, 34), "Unable to open file INDEX.DAT...  ");
    }
    EXPECT_NE(t.wait_text(3).find("Process Interrupted at "), std::string::npos);
    t.expect_old_index_kept();
  }
}

// The INDEX file named as one of the files it is made from, or as the
// carrier: refused before anything is written, for both kinds of index.
TEST_F(F3, AnIndexOverAnInputIsRefusedAndNothingIsWritten) {
  // The second case has small letters and trailing blanks: the name must still be recognised as
  // the MISC file, and the message shows it without the blanks but in the letters given.
  struct Case {
    const char* index;
    const char* shown;
  } cases[] = {
      {"NAME.DAT", "Cannot write NAME.DAT: it is the NAME File..."},
      {"misc.dat  ", "Cannot write misc.dat: it is the MISC File..."},
      {"RELATIVE.DAT", "Cannot write RELATIVE.DAT: it is the RELATIVE File..."},
      {"COMMON.BLK", "Cannot write COMMON.BLK: it is the common block..."},
  };
  for (const Case& c : cases) {
    for (const char kind : {'1', '2'}) {
      SCOPED_TRACE(std::string(c.index) + " " + kind);
      Session t;
      // The carrier must exist before the names and bytes are recorded below, so that it is held
      // to the same "unchanged" check as the other files.
      t.env.fs.put("COMMON.BLK", {'V', 'Z', 'C', 'B'});
      const std::vector<std::string> names = t.env.fs.names();
      std::vector<Bytes> before;
      for (const std::string& n : names) before.push_back(t.env.fs.get(n));
      // The second key depends on the kind: a sorted index asks the surname question, a relative
      // one asks for its order.
      t.env.console.push({Key::Char(kind), Key::Char(kind == '1' ? 'N' : '1')});
      t.final_key();
      t.final_key();
      CreateRequest request = t.env.request(base::default_settings());
      request.index_file = c.index;
      request.carrier = "COMMON.BLK";
      const CreateResult r = create_index(t.env.context(), request);
      EXPECT_EQ(r.outcome, Outcome::kFailed);
      const auto& waits = t.env.console.waits();
      // The messages are looked up from the end of the list, and size() - 2 would wrap with fewer
      // than two waits, so this has to stop the test first.
      ASSERT_GE(waits.size(), 2u);
      EXPECT_EQ(waits[waits.size() - 2].message_row.substr(0, 78), at(13, c.shown).substr(0, 78));
      EXPECT_NE(waits.back().message_row.find("Process Interrupted at "), std::string::npos);
      EXPECT_EQ(t.env.console.beeps(), 1);
      EXPECT_EQ(t.env.fs.names(), names);
      for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(t.env.fs.get(names[i]), before[i]);
    }
  }
}

// A work file that lets something happen at its 50th read: another run.
class ReadHook final : public platform::TempFile {
 public:
  ReadHook(std::unique_ptr<platform::TempFile> inner, std::function<void()> at_read)
      : inner_(std::move(inner)), at_read_(std::move(at_read)) {}
  int record_length() const override { return inner_->record_length(); }
  platform::Status read(long n, std::uint8_t* buf) override {
    // The callback is taken out before it is called, so it runs once. It runs to its end before
    // this read goes on, which puts a whole second creation between two reads of the first.
    if (++reads_ == 50 && at_read_) std::exchange(at_read_, nullptr)();
    return inner_->read(n, buf);
  }
  // Reads of several records at once pass through uncounted; only read() brings the hook nearer.
  platform::Status read_records(long first, std::uint8_t* buf, long count, long* got) override {
    return inner_->read_records(first, buf, count, got);
  }
  platform::Status write(long n, const std::uint8_t* buf) override { return inner_->write(n, buf); }
  platform::Status write_records(long first, const std::uint8_t* buf, long count) override {
    return inner_->write_records(first, buf, count);
  }
  platform::Status reserve(long bytes) override { return inner_->reserve(bytes); }
  long size() override { return inner_->size(); }
  // The file returned here is the inner one's, without the hook, so reads through it are not
  // counted.
  std::unique_ptr<platform::RecordFile> reopen(int length, platform::Status* s) override {
    return inner_->reopen(length, s);
  }
  void set_record_length(int length) override { inner_->set_record_length(length); }
  platform::Status sync() override { return inner_->sync(); }
  platform::Status replace(std::string_view target) override { return inner_->replace(target); }
  const std::string& name() const override { return inner_->name(); }

 private:
  std::unique_ptr<platform::TempFile> inner_;
  std::function<void()> at_read_;
  int reads_ = 0;
};

// The memory files, where the first work file runs `meanwhile` in the
// middle of its sort.
class Interleaved final : public platform::FileSystem {
 public:
  Interleaved(platform::MemoryFileSystem& fs, std::function<void()> meanwhile)
      : fs_(fs), meanwhile_(std::move(meanwhile)) {}
  bool exists(std::string_view name) override { return fs_.exists(name); }
  std::unique_ptr<platform::RecordFile> open(std::string_view name, int length,
                                             platform::Access access,
                                             platform::Status* s) override {
    return fs_.open(name, length, access, s);
  }
  platform::Status remove(std::string_view name) override { return fs_.remove(name); }
  std::unique_ptr<platform::TempFile> create_temp(std::string_view name, int length,
                                                  platform::Status* s) override {
    auto file = fs_.create_temp(name, length, s);
    // A failed creation is passed on and keeps meanwhile_ for a later file. The first file that
    // does open takes it, and those after it are returned unwrapped.
    if (!file || !meanwhile_) return file;
    return std::make_unique<ReadHook>(std::move(file), std::exchange(meanwhile_, nullptr));
  }
  using platform::FileSystem::create_beside;
  // Files made beside a target are passed on without a hook; only those from create_temp can set
  // off the other run.
  std::unique_ptr<platform::TempFile> create_beside(std::string_view target, int length,
                                                    platform::Status* s,
                                                    platform::Match match) override {
    return fs_.create_beside(target, length, s, match);
  }
  using platform::FileSystem::same_file;
  bool same_file(std::string_view a, std::string_view b, platform::Match a_match) override {
    return fs_.same_file(a, b, a_match);
  }
  std::unique_ptr<platform::TempFile> create_beside_path(std::string_view path, int length,
                                                         platform::Status* s) override {
    return fs_.create_beside_path(path, length, s);
  }

 private:
  platform::MemoryFileSystem& fs_;
  std::function<void()> meanwhile_;
};

// Two creations through the work file on one drive at once (a second
// window on the same family): each writes the index a run alone writes.
TEST_F(F3, TwoRunsThroughTheWorkFileAtOnceEachWriteTheIndexOfOne) {
  const auto sorted_keys = {Key::Char('1'), Key::Char('N'), Key::Char('c')};
  // This run gives the bytes that both interleaved runs are held to. The files, settings, clock
  // time and slot count must be the same in all three.
  Session alone;
  alone.small_memory();
  alone.env.console.push(sorted_keys);
  alone.final_key();
  ASSERT_EQ(alone.run().outcome, Outcome::kCompleted);
  const Bytes expected = alone.env.fs.get(kIndexName);

  small_memory();
  platform::TestConsole other_console;
  forms::FormEngine other_form{other_console, env.block};
  platform::FixedMemoryBudget other_memory(0);
  // 100 slots of 31 + 4 bytes above the 6000 kept back, the same M = 100 that small_memory() sets
  // for the other runs.
  other_memory.set_free_bytes(6000L + 100L * 35);
  // Starting from kCancelled makes the later check fail if the hook is never reached, for instance
  // with fewer than 50 single reads.
  Outcome other = Outcome::kCancelled;
  // The inner run uses env.fs and not this wrapper, so it is not interrupted itself. It has its
  // own console, form and memory and shares only the files and the clock. What it captures by
  // reference must live until the outer run returns.
  Interleaved files(env.fs, [&] {
    other_console.push(sorted_keys);
    other_console.push_after_polls(1 << 30, Key::Char(13));
    const FormContext c{other_form, env.fs, env.clock, other_memory};
    CreateRequest r = env.request(base::default_settings());
    // A separate target lets both results be compared afterwards; with one name the later run
    // would replace the earlier one's file.
    r.index_file = "OTHER.DAT";
    other = create_index(c, r).outcome;
  });
  env.console.push(sorted_keys);
  final_key();
  const CreateResult r = create_index(FormContext{env.form, files, env.clock, env.memory},
                                      env.request(base::default_settings()));
  ASSERT_EQ(r.outcome, Outcome::kCompleted);
  ASSERT_EQ(other, Outcome::kCompleted);
  EXPECT_EQ(env.fs.get(kIndexName), expected);
  EXPECT_EQ(env.fs.get("OTHER.DAT"), expected);
  // Both work files, open at the same time on drive C, must be gone.
  EXPECT_EQ(env.fs.live_scratch_files(), 0);
}

TEST_F(F3, AnEmptyNameFileAndAMissingOne) {
  // The record count is read at byte 3, so 100 zero bytes are a NAME file with 0 persons. The
  // message comes before the select prompt, and one key ends the run.
  env.fs.put("NAME.DAT", Bytes(100, 0));
  env.console.push(Key::Char(13));
  EXPECT_EQ(run().outcome, Outcome::kFailed);
  EXPECT_EQ(wait_text(0).substr(0, 78), at(27, "No records in NAME File...").substr(0, 78));

  Session t;
  t.env.fs.remove("NAME.DAT");
  t.env.console.push(Key::Char(13));
  EXPECT_EQ(t.run().outcome, Outcome::kFailed);
  EXPECT_EQ(t.wait_text(0).substr(24, 31), "Unable to open file NAME.DAT...");
}

TEST_F(F3, TheMiscFileIsOpenedOnlyWhenItIsNeeded) {
  env.fs.remove("MISC.DAT");
  // With N and the default settings no key needs the MISC file, so its absence must go unnoticed.
  env.console.push({Key::Char('1'), Key::Char('N')});
  final_key();
  EXPECT_EQ(run().outcome, Outcome::kCompleted);

  Session t;
  t.env.fs.remove("MISC.DAT");
  // Y makes the run need the husband's data, so the MISC file is opened after the question and its
  // failure is wait 2.
  t.env.console.push({Key::Char('1'), Key::Char('y'), Key::Char(13)});
  const CreateResult r = t.run();
  EXPECT_NE(r.outcome, Outcome::kCompleted);
  EXPECT_FALSE(r.refresh);
  EXPECT_NE(t.wait_text(2).find("Unable to open file MISC.DAT..."), std::string::npos);
  EXPECT_EQ(t.env.console.waits().size(), 3u);  // no final message
  EXPECT_EQ(t.env.fs.get(kIndexName), kOldIndex);
}

TEST_F(F3, AnyKeyButTwoMeansASortedIndex) {
  env.console.push({Key::Char('x'), Key::Char('N')});
  final_key();
  const CreateResult r = run();
  EXPECT_EQ(r.outcome, Outcome::kCompleted);
  // Byte 1 tells the two kinds apart: 22 in a sorted index, 14 in a relative one.
  EXPECT_EQ(env.fs.get(kIndexName)[1], 22);
}

TEST_F(F3, TheRelativeIndexGoesToTheRelativeOrdering) {
  env.console.push({Key::Char('2'), Key::Char(kEsc)});
  final_key(Key::Char(kEsc));
  const CreateResult r = run();
  // Either ending is accepted, but the file must agree with it: a relative index after a completed
  // run, the old bytes after any other.
  if (r.outcome == Outcome::kCompleted) {
    const Bytes b = env.fs.get(kIndexName);
    EXPECT_EQ(b[1], 14);
  } else {
    EXPECT_FALSE(r.refresh);
    EXPECT_EQ(env.fs.get(kIndexName), kOldIndex);
  }
}

// A relative index through F3, by generations and by families: the whole
// INDEX file, byte for byte. The order is the relative ordering's on the
// same files (its own tests hold it to a reference); the header has no key
// list and no substitution flag, and the filler up to byte 28 is 0.
TEST_F(F3, TheRelativeIndexFileByteForByte) {
  for (const char order : {'1', '2'}) {
    Session s;
    s.env.console.push({Key::Char('2'), Key::Char(order)});
    s.final_key();
    ASSERT_EQ(s.run().outcome, Outcome::kCompleted) << order;

    // The ordering is run a second time on a copy of the file system, directly and without the
    // dialog, to get the entries the INDEX file must contain.
    platform::MemoryFileSystem fs = s.env.fs;
    files::NameFile name = files::open_name_file(fs, sample::kSampleNameFile);
    ASSERT_EQ(name.failure, files::OpenFailure::kNone);
    platform::TestConsole console;
    // Only the order is asked for here; the select prompt and the final message belong to
    // create_index.
    console.push(Key::Char(order));
    forms::FormEngine form{console, s.env.block};
    std::vector<std::int16_t> entries;
    ASSERT_EQ(relative_ordering(form, fs, sample::kSampleRelativeFile, name.header, &entries),
              Outcome::kCompleted);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(s.env.n));

    const Bytes name_bytes = s.env.fs.get(sample::kSampleNameFile);
    // The header is 14 bytes and each entry 2, with a minimum of 28 bytes. Three persons would
    // need 14 + 6 = 20, so 8 zero bytes would follow; from seven persons on there is no filler.
    Bytes expected(std::max<std::size_t>(28, 14 + 2 * entries.size()), 0);
    expected[0] = 'X';
    expected[1] = 14;
    // Bytes 5 to 10 of the NAME file, its stamp, go to bytes 2 to 7 and tie the index to that
    // file.
    std::copy(name_bytes.begin() + 5, name_bytes.begin() + 11, expected.begin() + 2);
    files::put_i16(expected.data(), 8, 1999);
    // The date is stored as month × 100 + day: 7 × 100 + 4 = 704 for the fixed clock's 4 July.
    files::put_i16(expected.data(), 10, 704);
    files::put_i16(expected.data(), 12, static_cast<std::int16_t>(s.env.n));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Entries follow the header directly as 16-bit numbers: entry 0 at byte 14, entry 2 at byte
      // 18.
      files::put_i16(expected.data(), static_cast<int>(14 + 2 * i), entries[i]);
    }
    EXPECT_EQ(s.env.fs.get(kIndexName), expected) << order;
  }
}

// The same creation through a dialog that answers from its fields (as
// vzindex's does): what it is asked, the phases and the end; and the INDEX
// file F3 writes with the same answers as keys is the same.
using Creation = ScriptedCreation<Env>;

TEST(CreateDialog, ASortedRunAsksTellsThePhasesAndWritesTheBytesOfF3) {
  for (bool through_work_file : {false, true}) {
    SCOPED_TRACE(through_work_file);
    // Two separate environments, so that neither creation finds the other's INDEX file.
    Creation batch;
    Creation f3;
    if (through_work_file) {
      batch.small_memory();
      f3.small_memory();
      batch.dialog.drives = {'C'};
    }
    const CreateResult r = batch.create();
    ASSERT_EQ(r.outcome, Outcome::kCompleted);
    EXPECT_TRUE(r.refresh);
    std::vector<std::string> asked = {"kind", "substitution"};
    // The drive question carries the same size as the form's prompt, 31 bytes for each person
    // beyond the first 100, and is asked only when memory is short.
    if (through_work_file) asked.push_back("drive " + std::to_string((batch.env.n - 100) * 31));
    EXPECT_EQ(batch.dialog.asked, asked);
    EXPECT_EQ(batch.dialog.phases, (std::vector<Phase>{Phase::kBuilding, Phase::kReading,
                                                       Phase::kSorting, Phase::kWriting}));
    EXPECT_EQ(batch.dialog.ends, std::vector<Outcome>{Outcome::kCompleted});
    EXPECT_TRUE(batch.dialog.failures.empty());
    // More questions than persons means that the run can be interrupted during the long phases,
    // not just between them.
    EXPECT_GT(batch.dialog.interruptions_asked, batch.env.n);
    EXPECT_TRUE(batch.env.work_files().empty());

    // F3 on the form, with the same answers as keys.
    f3.env.console.push({platform::Key::Char('1'), platform::Key::Char('N')});
    // A plain push is enough here: with memory known to be short from the start, the drive is
    // asked for before any phase polls the keyboard.
    if (through_work_file) f3.env.console.push(platform::Key::Char('C'));
    f3.env.console.push_after_polls(1 << 30, platform::Key::Char(13));
    ASSERT_EQ(create_index(f3.env.context(), f3.env.request(base::default_settings())).outcome,
              Outcome::kCompleted);
    EXPECT_EQ(batch.env.fs.get(kIndexName), f3.env.fs.get(kIndexName));
  }
}

}  // namespace
}  // namespace indexgen
