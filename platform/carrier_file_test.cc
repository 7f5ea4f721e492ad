#include "platform/carrier_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct CarrierFileTest : ::testing::Test {
  CarrierFileTest() {
    char tmpl[] = "/tmp/carrier-test-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~CarrierFileTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CarrierFileTest, MissingCarrierIsNotFound) {
  std::string bytes;
  EXPECT_EQ(read_carrier((dir / "none").string(), &bytes).code(), Status::Code::kNotFound);
  EXPECT_EQ(read_carrier(dir.string(), &bytes).code(), Status::Code::kIoError);  // a directory
}

TEST_F(CarrierFileTest, WriteReplacesTheCarrierWholeAndKeepsItsMode) {
  const std::string path = (dir / "common.blk").string();
  ASSERT_TRUE(write_carrier(path, std::string("old\0bytes", 9)).ok());
  ::chmod(path.c_str(), 0600);
  const std::string fresh("VZCB\x01\x00 new", 10);
  ASSERT_TRUE(write_carrier(path, fresh).ok());
  std::string bytes;
  ASSERT_TRUE(read_carrier(path, &bytes).ok());
  EXPECT_EQ(bytes, fresh);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Nothing is left behind beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(CarrierFileTest, WriteIntoAMissingFolderFails) {
  const std::string path = (dir / "sub" / "common.blk").string();
  EXPECT_FALSE(write_carrier(path, "x").ok());  // no such directory
  EXPECT_FALSE(fs::exists(path));
}

TEST(CarrierPath, ComesFromTheEnvironment) {
  ::setenv("VORUZAZ_COMMON", "/x/y.blk", 1);
  EXPECT_EQ(carrier_path(), "/x/y.blk");
  ::unsetenv("VORUZAZ_COMMON");
  EXPECT_EQ(carrier_path(), "");
}

}  // namespace
}  // namespace platform
