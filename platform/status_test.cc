#include "platform/status.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A status about a file names it once, and can be said of another name
// without its message being read apart.
TEST(Status, AboutAFileNamesItOnce) {
  const Status s = Status::NotFound("NAME.DAT", "no such file");
  EXPECT_EQ(s.message(), "NAME.DAT: no such file");
  EXPECT_EQ(s.file(), "NAME.DAT");
  EXPECT_EQ(s.reason(), "no such file");
  EXPECT_EQ(s.code(), Status::Code::kNotFound);

  // A temporary file's failure, said of the file the user named.
  const Status temporary = Status::NoSpace("OUT.GED~zizuvive-ab12cd34ef56", "disk full");
  const Status said = temporary.about("OUT.GED");
  EXPECT_EQ(said.message(), "OUT.GED: disk full");
  EXPECT_EQ(said.code(), Status::Code::kNoSpace);

  // naming(): kept when it names a file, given the name when it does not.
  EXPECT_EQ(s.naming("OTHER.DAT").message(), "NAME.DAT: no such file");
  const Status bare = Status::Damaged("type letter is not \"X\"");
  EXPECT_EQ(bare.file(), "");
  EXPECT_EQ(bare.reason(), bare.message());
  EXPECT_EQ(bare.naming("INDEX.DAT").message(), "INDEX.DAT: type letter is not \"X\"");
  EXPECT_EQ(bare.naming("INDEX.DAT").code(), Status::Code::kDamaged);

  // A name that happens to start the reason is not taken for the file.
  const Status reason_alone = Status::IoError("NAME.DAT: is what the user typed");
  EXPECT_EQ(reason_alone.file(), "");
  EXPECT_EQ(reason_alone.naming("NAME.DAT").message(),
            "NAME.DAT: NAME.DAT: is what the user typed");

  EXPECT_TRUE(Status::Ok().naming("X").ok());
  EXPECT_EQ(Status::IoError("", "why").message(), "why");
}

}  // namespace
}  // namespace platform
