/*
 * Checks that private files are created new, with access for their owner alone, and that names
 * already present are refused. Each test works in its own TempDir, which removes what the test
 * leaves behind.
 */
#include "platform/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

mode_t permissions_of(const std::string& path) {
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link would not pass for the file it points to.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(PrivateFile, NeverTakesAnExistingNameOrLink) {
  testing::TempDir dir;
  const std::string file = dir.file("existing");
  const std::string link = dir.file("link");
  testing::write_file(file, "keep");
  ASSERT_EQ(::symlink("nowhere", link.c_str()), 0);
  for (const std::string& path : {file, link}) {
    BinaryFile f;
    EXPECT_FALSE(f.open(path, OpenMode::create_private)) << path;
  }
  EXPECT_EQ(testing::read_file(file), "keep");
  // The link's target is relative and so lies in the same directory. Had the open followed the
  // link, a file "nowhere" would now exist there.
  EXPECT_NE(::access(dir.file("nowhere").c_str(), F_OK), 0);
}

TEST(PrivateFile, NamedFilesAreNewAndOnlyTheUsersOwn) {
  testing::TempDir dir;
  const mode_t old_mask = ::umask(0);  // the mode must not rely on the user's mask
  std::set<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    BinaryFile f;
    std::string path = create_private_file(f, dir.file("copy_"), ".log");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(0, dir.file("copy_").size()), dir.file("copy_"));
    // Six random characters and the four of ".log".
    EXPECT_EQ(path.size(), dir.file("copy_").size() + 6 + 4);
    EXPECT_TRUE(f.write("x", 1));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(permissions_of(path), 0600u);
    paths.insert(path);
  }
  ::umask(old_mask);
  // The set drops duplicates, so 20 entries mean that no name came up twice while the earlier
  // files were still there.
  EXPECT_EQ(paths.size(), 20u);
  BinaryFile f;
  // A prefix inside a directory that does not exist has to end in an empty path.
  EXPECT_EQ(create_private_file(f, dir.file("missing/copy_"), ".log"), "");
}

}  // namespace
}  // namespace zev
