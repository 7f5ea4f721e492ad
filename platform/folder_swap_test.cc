/*
 * Runs the folder functions on real files, folders and links inside a temporary directory made for
 * each test. A test lays out its starting state, calls the functions, then reads the disk back, so
 * that the outcome is judged by what lies there as well as by the returned status. A HeldFolders
 * object stands for a run: while it is in scope the run is alive, and once it is destroyed its
 * folders look like those of a killed run. The larger tests walk a table of cases and print the
 * case's label or path when one fails.
 */
#include "platform/folder_swap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FolderSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/folder_swap_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& rel) const { return dir_ + "/" + rel; }
  // A file that cannot be opened reads as an empty string, so a match with a non-empty text also
  // proves that the file is there.
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir_;
};

TEST_F(FolderSwapTest, FreshFolderBesideTakesTheTargetsPlaceWhole) {
  // Once into nothing, then over the folder the first run made.
  for (const std::string content : {"first", "second"}) {
    std::string fresh;
    // Declared inside the loop so that the first pass lets go of its folders before the second one
    // starts, as a finished run would.
    HeldFolders held;
    ASSERT_TRUE(make_folder_beside(at("site"), &fresh, &held).ok());
    // A rename works only within one file system, hence the fresh folder must share the target's
    // parent.
    EXPECT_EQ(fs::path(fresh).parent_path(), fs::path(dir_));
    EXPECT_EQ(fs::path(fresh).filename().string().rfind("site.new-", 0), 0u);
    ASSERT_TRUE(write_new_file(fresh + "/index.html", content).ok());
    std::string old;
    ASSERT_TRUE(put_in_place(fresh, at("site"), &old, &held).ok());
    EXPECT_EQ(read(at("site/index.html")), content);
    if (content == std::string("first")) {
      EXPECT_TRUE(old.empty());
    } else {
      // The old site whole under the fresh folder's name, for removal.
      EXPECT_EQ(read(old + "/index.html"), "first");
      ASSERT_TRUE(remove_tree(old).ok());
    }
  }
  // One entry remains, the site itself: the fresh name is gone after the first pass, and the
  // second pass removed the old folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FolderSwapTest, FolderBesideIsReadableByOthersAsTheUmaskAllows) {
  // The umask belongs to the whole process. It is fixed here so that the expected mode does not
  // depend on who runs the test, and put back afterwards.
  const mode_t mask = umask(022);
  std::string fresh;
  HeldFolders held;
  ASSERT_TRUE(make_folder_beside(at("site"), &fresh, &held).ok());
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  // 0777 without the bits of 022 is 0755; a folder straight from mkdtemp would have 0700 and be
  // closed to other users.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(FolderSwapTest, LeftoversAreRemovedOnlyWhenProvedAKilledRunsOwn) {
  // A folder made beside the site by a run that is gone: its lock went
  // with it.
  const auto left_by_killed_run = [&] {
    HeldFolders gone;
    std::string made;
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda returning a
    // string cannot do.
    EXPECT_TRUE(make_folder_beside(at("site"), &made, &gone).ok());
    return made;
  };
  struct Case {
    const char* what;
    std::string path;
    bool removed;
  };
  std::vector<Case> cases;
  const std::string marked = left_by_killed_run();
  std::ofstream(marked + "/.vzsite") << "site";
  fs::create_directories(marked + "/p");
  std::ofstream(marked + "/p/1.html") << "page";
  cases.push_back({"a killed run's site", marked, true});
  const std::string bare = left_by_killed_run();
  fs::create_directories(bare + "/p");
  fs::create_directories(bare + "/t");
  cases.push_back({"killed before its first file", bare, true});
  const std::string unmarked = left_by_killed_run();
  std::ofstream(unmarked + "/letter.txt") << "mine";
  cases.push_back({"no marker", unmarked, false});
  // Stays in scope past the clean-up. A flock belongs to the open file, not to the process, so a
  // second open of the folder is refused the lock even within this test.
  HeldFolders live;
  std::string living;
  ASSERT_TRUE(make_folder_beside(at("site"), &living, &live).ok());
  std::ofstream(living + "/.vzsite") << "site";
  cases.push_back({"a live run's", living, false});
  // Carries the marker and is held by nobody, so its name alone must save it.
  fs::create_directories(at("site.new-20240101"));
  std::ofstream(at("site.new-20240101/.vzsite")) << "site";
  cases.push_back({"a user's name", at("site.new-20240101"), false});
  const std::string other = left_by_killed_run();
  std::ofstream(other + "/.vzsite") << "site";
  const std::string linked = left_by_killed_run();
  // The link takes over a name that make_folder_beside really made, so the name cannot be what
  // rules it out.
  fs::remove(linked);
  fs::create_directory_symlink(other, linked);
  // The link is no folder of a run's; what it names is removed as itself.
  cases.push_back({"a link", linked, false});
  std::string elsewhere;
  {
    // This hold ends with the block, before the clean-up, which leaves the different target name
    // as the reason to keep the folder.
    HeldFolders gone;
    ASSERT_TRUE(make_folder_beside(at("other"), &elsewhere, &gone).ok());
  }
  std::ofstream(elsewhere + "/.vzsite") << "site";
  cases.push_back({"another target's", elsewhere, false});

  remove_leftovers_beside(at("site"), ".vzsite");
  // symlink_status looks at the link itself. Following it would lead to the removed folder and
  // make the surviving link seem gone.
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.removed) << c.what;
  EXPECT_FALSE(fs::exists(other)) << "a killed run's, though a link names it";
}

TEST_F(FolderSwapTest, NewFileIsNeverWrittenOverAnother) {
  ASSERT_TRUE(write_new_file(at("a"), "kept").ok());
  EXPECT_FALSE(write_new_file(at("a"), "other").ok());
  EXPECT_EQ(read(at("a")), "kept");
  // Missing parent folders are an error; they are not created on the way.
  EXPECT_FALSE(write_new_file(at("no/such/folder/a"), "x").ok());
}

TEST_F(FolderSwapTest, NewFileInPiecesHoldsThemAllInOrder) {
  // Pieces around the writer's buffer (64 KiB): small ones that fill it
  // over its edge, one of its size, one larger after some held back.
  const std::string small = "<p>\xC3\xA9</p>\n", k64(64 * 1024, 'b'), big(200000, 'c');
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  };
  std::vector<Case> cases = {
      {"nothing", {}},
      {"empty pieces", {"", "", ""}},
      {"one piece", {"x"}},
      {"a buffer's size", {k64}},
      {"held ones, then a large one", {small, small, big, small}},
      {"a buffer's size after a held one", {"a", k64, "z"}},
  };
  Case many{"many small ones over the edge", {}};
  // The number appended to each piece makes a lost or swapped one show. The pieces come to 20000 *
  // 10 + 88890 = 288890 bytes, a little over four buffers.
  for (int i = 0; i < 20000; ++i) many.pieces.push_back(small + std::to_string(i));
  cases.push_back(many);
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = at("piece" + std::to_string(n++));
    std::string whole;
    NewFileWriter file(path);
    for (const std::string& piece : c.pieces) {
      file.add(piece);
      whole += piece;
    }
    ASSERT_TRUE(file.finish().ok()) << c.what;
    const std::string written = read(path);
    EXPECT_EQ(written.size(), whole.size()) << c.what;
    // Compared as a bool so that a failure does not print hundreds of kilobytes.
    EXPECT_TRUE(written == whole) << c.what;
  }
  // Never over another file, which stays as it was.
  NewFileWriter again(at("piece0"));
  // add() reports nothing; the failure to create the file is kept and comes out of finish().
  again.add("other");
  EXPECT_FALSE(again.finish().ok());
  // piece0 came from the case without pieces, so unchanged means empty.
  EXPECT_EQ(read(at("piece0")), "");
}

TEST_F(FolderSwapTest, RemoveTreeRemovesLinksNotWhatTheyName) {
  fs::create_directories(at("keep"));
  std::ofstream(at("keep/letter.txt")) << "keep";
  fs::create_directories(at("old/p/deep"));
  std::ofstream(at("old/p/deep/1.html")) << "x";
  fs::create_directory_symlink(at("keep"), at("old/link"));
  ASSERT_TRUE(remove_tree(at("old")).ok());
  EXPECT_EQ(path_kind(at("old")), PathKind::kNothing);
  EXPECT_EQ(read(at("keep/letter.txt")), "keep");
}

TEST_F(FolderSwapTest, WhatIsAtAPathAndWhatLiesWithinAFolder) {
  fs::create_directories(at("site/fam"));
  std::ofstream(at("site/fam/NAME.DAT")) << "x";
  std::ofstream(at("NAME.DAT")) << "x";
  fs::create_directory_symlink(at("site/fam"), at("linked"));
  EXPECT_EQ(path_kind(at("site")), PathKind::kFolder);
  EXPECT_EQ(path_kind(at("NAME.DAT")), PathKind::kOther);
  EXPECT_EQ(path_kind(at("linked")), PathKind::kOther);
  EXPECT_EQ(path_kind(at("none")), PathKind::kNothing);
  struct Case {
    std::string path, folder;
    bool within;
  };
  // The paths are compared as resolved, not as text: "site/../NAME.DAT" begins with the folder's
  // name yet lies outside it. A folder is not within itself, and a path that does not exist is
  // within nothing.
  const Case cases[] = {
      {at("site/fam/NAME.DAT"), at("site"), true},
      {at("linked/NAME.DAT"), at("site"), true},  // through a link
      {at("site/../NAME.DAT"), at("site"), false},
      {at("NAME.DAT"), at("site"), false},
      {at("site"), at("site"), false},
      {at("sitex"), at("site"), false},
      {at("none"), at("site"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(lies_within(c.path, c.folder), c.within) << c.path;
  // The site holds only a subfolder at its top, and that is enough to make it not empty.
  EXPECT_FALSE(folder_empty(at("site")));
  fs::create_directory(at("empty"));
  EXPECT_TRUE(folder_empty(at("empty")));
}

}  // namespace
}  // namespace platform
