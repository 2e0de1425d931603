/*
 * Compares mapped windows with the bytes written to the file, and checks that requests outside it
 * and a missing file are refused.
 */
#include "platform/mapped_window.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

TEST(MappedWindowTest, MapsAnyPieceInsideTheFileAndNothingOutside) {
  testing::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + i % 26);
  testing::write_file(dir.file("f"), bytes);
  MappedWindow window;
  ASSERT_TRUE(window.open(dir.file("f")));
  EXPECT_EQ(window.size(), bytes.size());
  // With 4096-byte pages these start on a page, just after its start and on its last byte; 19990
  // leaves only 10 bytes, so the length is cut to that.
  for (uint64_t offset : {uint64_t{0}, uint64_t{1}, uint64_t{4095}, uint64_t{4097}, uint64_t{19990}}) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(5000, bytes.size() - offset));
    const char* p = window.map(offset, length);
    ASSERT_NE(p, nullptr) << offset;
    EXPECT_EQ(std::string(p, length), bytes.substr(offset, length)) << offset;
  }
  // One byte more than the 10 that are left.
  EXPECT_EQ(window.map(19990, 11), nullptr);  // past the end
  EXPECT_EQ(window.map(0, 0), nullptr);
  MappedWindow missing;
  EXPECT_FALSE(missing.open(dir.file("none")));
}

}  // namespace
}  // namespace zev
