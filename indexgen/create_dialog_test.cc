// Index creation through its dialog alone, as vzindex meets it: each
// failure with the file and the reason. What it asks, the phases, the end
// and the bytes against F3's: indexform/create_index_test.cc.
#include "indexgen/create_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "indexgen/create_index.h"
#include "indexgen/test_fixture.h"

namespace indexgen {
namespace {

using namespace testing;
using platform::Outcome;
using What = CreateFailure::What;

struct Creation : ScriptedCreation<SampleEnv> {
  void kept() {
    EXPECT_EQ(env.fs.get(kIndexName), kOldIndex);
    EXPECT_TRUE(env.work_files().empty());
  }
};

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
