/*
 * Checks what read_persons and read_marriages make of files that end early or cannot be read. A
 * sample family of 20 is written to a file system in memory, its NAME file is cut short, and both
 * readers fill the same FamilyFiles. Read failures are switched on only after those checks.
 */
#include "family/family_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "sample/sample_family.h"

namespace family {
namespace {

TEST(ReadFamily, RecordsAnnouncedAndNotHeldAreOneWarningPerRun) {
  platform::MemoryFileSystem fs;
  const sample::SampleNames names = sample::sample_names("");
  sample::SampleSummary summary;
  ASSERT_TRUE(sample::write_sample_family(fs, names, 20, &summary).ok());
  auto name_bytes = fs.get(names.name);
  // Takes off the records of persons 18 to 20 and the last byte of 17, so a record present only in
  // part must count as not held.
  name_bytes.resize(name_bytes.size() - 3 * files::name_layout::kRecordLength - 1);
  fs.put(names.name, name_bytes);
  files::NameFile name = files::open_name_file(fs, names.name);
  ASSERT_TRUE(name.file);
  FamilyFiles f;
  std::vector<std::string> warnings;
  ASSERT_TRUE(read_persons(name, &f, &warnings).ok());
  EXPECT_EQ(f.persons(), 20);
  EXPECT_TRUE(f.holds(16));
  EXPECT_FALSE(f.holds(17));
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "persons 17 to 20: announced by the NAME file but not in it; left out"});

  files::MiscFile misc = files::open_misc_file(fs, names.misc, name.header.stamp);
  ASSERT_TRUE(misc.file);
  warnings.clear();
  ASSERT_TRUE(read_marriages(misc, &f, &warnings).ok());
  EXPECT_EQ(f.marriage.size(), static_cast<std::size_t>(summary.marriages + 1));
  EXPECT_TRUE(warnings.empty());

  // Read record by record, so that the reads can fail after the open.
  fs.fail_block_reads();
  files::NameFile failing = files::open_name_file(fs, names.name);
  ASSERT_TRUE(failing.file);
  // Set after the open, which has to read the header first.
  fs.fail_reads(names.name);
  EXPECT_FALSE(read_persons(failing, &f, &warnings).ok());
}

}  // namespace
}  // namespace family
