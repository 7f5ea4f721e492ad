#include "cli/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"

namespace cli {
namespace {

// A write that fails leaves the old file, and the message names the file the
// user named, not the temporary one beside it.
TEST(WriteOutputFile, AFailureNamesTheOutputAndLeavesTheOldFile) {
  const platform::MemoryFileSystem::Bytes old = {'o', 'l', 'd'};
  struct Case {
    const char* what;
    void (*fail)(platform::MemoryFileSystem&);
    std::string message;
  };
  const Case cases[] = {
      {"a full disk", [](platform::MemoryFileSystem& fs) { fs.set_capacity(8); }, "FAMILY.GED: "},
      {"a failed rename", [](platform::MemoryFileSystem& fs) { fs.fail_renames(); },
       "FAMILY.GED: "},
  };
  for (const Case& c : cases) {
    platform::MemoryFileSystem fs;
    fs.put("FAMILY.GED", old);
    c.fail(fs);
    const platform::Status s = write_output_file(fs, "FAMILY.GED", "0 HEAD\r\n0 TRLR\r\n");
    EXPECT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.message().rfind(c.message, 0), 0u) << c.what << ": " << s.message();
    EXPECT_EQ(s.message().find('~'), std::string::npos) << c.what << ": " << s.message();
    EXPECT_NE(s.message().find("nothing was replaced"), std::string::npos) << c.what;
    EXPECT_EQ(fs.get("FAMILY.GED"), old) << c.what;
  }
}

// Written in pieces: the file is the pieces in order, and appears only at
// the end; a disk that fills up after the first piece leaves the old file
// and nothing beside it.
TEST(OutputFileWriter, WritesThePiecesInOrderAndReplacesOnlyAtTheEnd) {
  const platform::MemoryFileSystem::Bytes old = {'o', 'l', 'd'};
  for (const long capacity : {0L, 12L}) {
    platform::MemoryFileSystem fs;
    fs.put("FAMILY.GED", old);
    if (capacity > 0) fs.set_capacity(capacity);
    OutputFileWriter out(fs, "FAMILY.GED");
    out.add("0 HEAD\r\n");
    out.add("");
    out.add("1 CHAR UTF-8\r\n");
    EXPECT_EQ(fs.get("FAMILY.GED"), old) << "not replaced before the end";
    out.add("0 TRLR\r\n");
    const platform::Status s = out.finish();
    const std::string whole = "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n";
    if (capacity == 0) {
      EXPECT_TRUE(s.ok()) << s.message();
      EXPECT_EQ(fs.get("FAMILY.GED"),
                platform::MemoryFileSystem::Bytes(whole.begin(), whole.end()));
    } else {
      EXPECT_FALSE(s.ok());
      EXPECT_EQ(s.message().rfind("FAMILY.GED: ", 0), 0u) << s.message();
      EXPECT_NE(s.message().find("nothing was replaced"), std::string::npos) << s.message();
      EXPECT_EQ(fs.get("FAMILY.GED"), old);
    }
    EXPECT_EQ(fs.names().size(), 1u) << "nothing left beside it";
  }
}

}  // namespace
}  // namespace cli
