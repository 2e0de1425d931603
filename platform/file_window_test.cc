#include "platform/file_window.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

TEST(FileWindowTest, ReadsAnyPieceInsideTheFileAndNothingOutside) {
  testing::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + i % 26);
  testing::write_file(dir.file("f"), bytes);
  FileWindow window;
  ASSERT_TRUE(window.open(dir.file("f")));
  EXPECT_EQ(window.size(), bytes.size());
  for (uint64_t offset : {uint64_t{0}, uint64_t{1}, uint64_t{4095}, uint64_t{4097}, uint64_t{19990}}) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(5000, bytes.size() - offset));
    const char* p = window.read(offset, length, 128);
    ASSERT_NE(p, nullptr) << offset;
    EXPECT_EQ(std::string(p, length), bytes.substr(offset, length)) << offset;
  }
  EXPECT_EQ(window.read(19990, 11), nullptr);  // past the end
  EXPECT_EQ(window.read(0, 0), nullptr);
  FileWindow missing;
  EXPECT_FALSE(missing.open(dir.file("none")));
}

// A file cut short while it is open (a log rotated or truncated under the
// reader) gives a failure that says so, not a crash.
TEST(FileWindowTest, AFileThatShrankIsReportedNotTouched) {
  testing::TempDir dir;
  testing::write_file(dir.file("f"), std::string(3 * 4096, 'x'));
  FileWindow window;
  ASSERT_TRUE(window.open(dir.file("f")));
  ASSERT_NE(window.read(0, 3 * 4096), nullptr);
  ASSERT_EQ(::truncate(dir.file("f").c_str(), 4096 + 10), 0);
  EXPECT_EQ(window.read(4096, 2 * 4096), nullptr);
  EXPECT_EQ(window.failure(), WindowFailure::file_shrank);
  const char* p = window.read(0, 4096 + 10);  // what is still there reads
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(window.failure(), WindowFailure::none);
  EXPECT_EQ(std::string(p, 10), std::string(10, 'x'));
}

}  // namespace
}  // namespace zev
