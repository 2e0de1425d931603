#include "platform/file_replace.h"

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
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zev-replace-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  static std::string get(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
};

TEST_F(FileReplaceTest, NewFileTakesThePlaceOfTheOld) {
  put(path("new"), "new bytes");
  put(path("old"), "old bytes, longer");
  ASSERT_TRUE(replace_file(path("new"), path("old")));
  EXPECT_EQ(get(path("old")), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(path("new")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(FileReplaceTest, TargetThatDoesNotExistIsCreated) {
  put(path("new"), "new bytes");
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
