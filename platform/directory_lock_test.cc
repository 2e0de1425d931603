#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

class DirectoryLockTest : public testing::InTempDir {};

// Another process's lock on the directory, as a second open file stands for
// one here: flock locks belong to the open file, not to the process.
TEST_F(DirectoryLockTest, OneHolderPerDirectory) {
  int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
  EXPECT_EQ(lock_working_directory(), DirectoryLock::busy);
  ::close(other);  // the other holder ended, however it ended

  EXPECT_EQ(lock_working_directory(), DirectoryLock::held);
  EXPECT_EQ(lock_working_directory(), DirectoryLock::held) << "taking it again is no conflict";
  other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(0, ::flock(other, LOCK_EX | LOCK_NB)) << "held for the others";
  ::close(other);

  // A directory of its own has a lock of its own.
  std::filesystem::create_directory("sub");
  std::filesystem::current_path("sub");
  EXPECT_EQ(lock_working_directory(), DirectoryLock::held);
}

}  // namespace
}  // namespace zev
