// Index creation through its dialog alone, as vzindex meets it: what it
// asks, each failure with the file and the reason, the phases and the end;
// and that it writes the bytes F3 writes on the form.
#include "indexgen/create_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indexgen/create_index.h"
#include "indexgen/test_fixture.h"

namespace indexgen {
namespace {

using namespace testing;
using platform::Outcome;
using What = CreateFailure::What;

// The INDEX content before each creation; kept() compares against it to show that a failed run
// left the file alone.
const Bytes kOldIndex(60, 0xAB);

// Answers from its fields and writes down what it was told.
class Scripted final : public CreateDialog {
 public:
  IndexKind kind = IndexKind::kSorted;
  bool substitution = false;
  RelativeOrder grouping = RelativeOrder::kGenerations;
  // Left empty, it makes choose_drive give up at once, which ends the creation as kCancelled.
  std::vector<char> drives;  // one per work file it lets be tried; then it gives up
  bool go_on = false;        // its answer to every failure

  std::vector<std::string> asked;
  std::vector<CreateFailure> failures;
  std::vector<Phase> phases;
  std::vector<Outcome> ends;
  int interruptions_asked = 0;

  std::optional<IndexKind> ask_kind() override {
    asked.push_back("kind");
    return kind;
  }
  std::optional<bool> ask_substitution() override {
    asked.push_back("substitution");
    return substitution;
  }
  std::optional<RelativeOrder> ask_grouping() override {
    asked.push_back("grouping");
    return grouping;
  }
  bool choose_drive(long bytes, WorkFileMaker& make) override {
    asked.push_back("drive " + std::to_string(bytes));
    // A refused drive is recorded through failed() like any other failure, but its answer is not
    // used: the loop moves on to the next letter until the list is used up.
    for (char d : drives) {
      const auto failure = make.make(d);
      if (!failure) return true;
      failed(*failure);
    }
    return false;
  }
  bool failed(const CreateFailure& f) override {
    failures.push_back(f);
    return go_on;
  }
  void phase_started(Phase p) override { phases.push_back(p); }
  // Never stops a phase and never calls the counters, so a run gets by without their text being
  // made.
  bool interrupted(Phase, CountersText) override {
    ++interruptions_asked;
    return false;
  }
  void ended(Outcome o) override { ends.push_back(o); }
};

// One creation with its own environment and dialog, starting with an old INDEX file in place.
// Tests set the dialog's fields and the environment first, then call create().
struct Creation {
  Env env;
  Scripted dialog;
  Creation() { env.fs.put(kIndexName, kOldIndex); }
  CreateResult create(base::IndexSettings settings = base::default_settings()) {
    return create_index(Context{dialog, env.fs, env.clock, env.memory}, env.request(settings));
  }
  // Leaves room for 100 keys of 31 bytes, so that the other persons' keys have to go through the
  // work file.
  void small_memory() { env.capacity(100, 31); }
  // Holds after a creation that failed or was given up: the old INDEX bytes are intact and no work
  // file remains.
  void kept() {
    EXPECT_EQ(env.fs.get(kIndexName), kOldIndex);
    EXPECT_TRUE(env.work_files().empty());
  }
};

TEST(CreateDialog, ASortedRunAsksTellsThePhasesAndWritesTheBytesOfF3) {
  // Both paths must give the same INDEX bytes; only the drive question sets them apart for the
  // dialog.
  for (bool through_work_file : {false, true}) {
    SCOPED_TRACE(through_work_file);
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
    // The size asked for covers just the keys that do not fit in memory, at 31 bytes each.
    if (through_work_file) asked.push_back("drive " + std::to_string((batch.env.n - 100) * 31));
    EXPECT_EQ(batch.dialog.asked, asked);
    // The same four phases are expected with a work file too: kMerging is not announced through
    // phase_started.
    EXPECT_EQ(batch.dialog.phases, (std::vector<Phase>{Phase::kBuilding, Phase::kReading,
                                                       Phase::kSorting, Phase::kWriting}));
    EXPECT_EQ(batch.dialog.ends, std::vector<Outcome>{Outcome::kCompleted});
    EXPECT_TRUE(batch.dialog.failures.empty());
    // With all keys in memory, building alone asks once per person, exactly n times; more than n
    // shows that later phases ask as well.
    EXPECT_GT(batch.dialog.interruptions_asked, batch.env.n);
    EXPECT_TRUE(batch.env.work_files().empty());

    // F3 on the form, with the same answers as keys.
    f3.env.console.push({platform::Key::Char('1'), platform::Key::Char('N')});
    if (through_work_file) f3.env.console.push(platform::Key::Char('C'));
    f3.env.console.push_after_polls(1 << 30, platform::Key::Char(13));
    ASSERT_EQ(create_index(f3.env.context(), f3.env.request(base::default_settings())).outcome,
              Outcome::kCompleted);
    EXPECT_EQ(batch.env.fs.get(kIndexName), f3.env.fs.get(kIndexName));
  }
}

// Each failure reaches the dialog once, naming its file in words of no
// screen; the old INDEX file stays and no work file is left.
TEST(CreateDialog, EachFailureNamesTheFileAndTheReason) {
  struct Case {
    const char* name;
    std::function<void(Creation&)> set_up;
    What what;
    FailedFile file;
    std::string message;
    Outcome outcome;
  };
  // These are the default settings. The MISC case switches the substitution on, which makes the
  // creation open that file whatever fields the settings hold.
  base::IndexSettings by_marriage = base::default_settings();
  const std::vector<Case> cases = {
      {"no NAME file", [](Creation& t) { t.env.fs.remove("NAME.DAT"); }, What::kOpen,
       FailedFile::kName, "NAME.DAT: no such file", Outcome::kFailed},
      {"no MISC file for the substitution",
       [](Creation& t) {
         t.env.fs.remove("MISC.DAT");
         t.dialog.substitution = true;
       },
       What::kOpen, FailedFile::kMisc, "MISC.DAT: no such file", Outcome::kFailed},
      {"no RELATIVE file",
       [](Creation& t) {
         t.env.fs.remove("RELATIVE.DAT");
         t.dialog.kind = IndexKind::kRelative;
       },
       What::kOpen, FailedFile::kRelative, "RELATIVE.DAT: no such file", Outcome::kFailed},
      {"no memory for one key", [](Creation& t) { t.env.memory.set_free_bytes(6010); },
       What::kNoMemory, FailedFile::kMemory, "", Outcome::kFailed},
      {"a full drive for the work file",
       [](Creation& t) {
         // Without small memory no work file would be made and the full drive would not matter at
         // this point. C is the only letter offered, so once it is refused the dialog gives up,
         // and the outcome is kCancelled rather than kFailed.
         t.small_memory();
         t.dialog.drives = {'C'};
         t.env.fs.set_capacity(static_cast<long>(t.env.fs.get("NAME.DAT").size() +
                                                 t.env.fs.get("MISC.DAT").size() +
                                                 t.env.fs.get("RELATIVE.DAT").size()) +
                               1000);
       },
       What::kWorkFile, FailedFile::kWorkFile, "C:$ORTWORK: ", Outcome::kCancelled},
      {"an INDEX file that cannot be put in place", [](Creation& t) { t.env.fs.fail_renames(); },
       What::kIndexWrite, FailedFile::kIndex, "INDEX.DAT: ", Outcome::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that removed files and recorded failures do not carry over.
    Creation t;
    c.set_up(t);
    const CreateResult r = t.create(by_marriage);
    EXPECT_EQ(r.outcome, c.outcome);
    // Exactly one, because go_on stays false: the dialog neither tries again nor hears of the same
    // failure twice.
    ASSERT_EQ(t.dialog.failures.size(), 1u);
    const CreateFailure& f = t.dialog.failures[0];
    EXPECT_EQ(f.what, c.what);
    EXPECT_EQ(f.file, c.file);
    EXPECT_FALSE(f.status.ok());
    // 6010 free bytes leave 10 above the reserve of 6000. At 31 + 4 bytes per key that is (20 +
    // 35) / 70 = 0 keys, so building fails before a slot is filled.
    if (c.what == What::kNoMemory) {
      EXPECT_EQ(f.status.message(),
                "sort memory: room for 0 of " + std::to_string(t.env.n) + " keys of 31 bytes");
    } else {
      // Only the start is compared, since some cases give just the file's name and leave the
      // reason open.
      EXPECT_EQ(f.status.message().substr(0, c.message.size()), c.message);
    }
    EXPECT_EQ(f.status.message().find("..."), std::string::npos);  // no screen wording
    if (c.what == What::kIndexWrite) {
      EXPECT_FALSE(r.refresh);  // the dialog gave up there
    }
    t.kept();
  }
}

}  // namespace
}  // namespace indexgen
