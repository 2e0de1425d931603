/*
 * Runs replace_file() on real files in a temporary directory, with a target that exists, one that
 * does not, and a source that is missing.
 */
#include "platform/file_replace.h"

#include "platform/temp_dir_for_test.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zev {
namespace {

class FileReplaceTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return tmp_.file(name); }
  static void put(const std::string& p, const std::string& bytes) { testing::write_file(p, bytes); }
  static std::string get(const std::string& p) { return testing::read_file(p); }

  testing::TempDir tmp_;
  // Initialised from tmp_, so it has to stay declared after it.
  std::string dir_ = tmp_.path();
};

TEST_F(FileReplaceTest, NewFileTakesThePlaceOfTheOld) {
  put(path("new"), "new bytes");
  put(path("old"), "old bytes, longer");
  ASSERT_TRUE(replace_file(path("new"), path("old")));
  EXPECT_EQ(get(path("old")), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(path("new")));
  // Exchanging the names leaves the old bytes under "new" until they are unlinked; one entry shows
  // that no leftover stays.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(FileReplaceTest, TargetThatDoesNotExistIsCreated) {
  put(path("new"), "new bytes");
  // An exchange needs both names to exist, so this goes through the ENOENT fallback to a plain
  // rename.
  ASSERT_TRUE(replace_file(path("new"), path("old")));
  EXPECT_EQ(get(path("old")), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(path("new")));
}

TEST_F(FileReplaceTest, MissingSourceChangesNothing) {
  put(path("old"), "old bytes");
  EXPECT_FALSE(replace_file(path("new"), path("old")));
  EXPECT_EQ(get(path("old")), "old bytes");
}

}  // namespace
}  // namespace zev
