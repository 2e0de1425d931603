#include "index/entry_extents.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

class EntryExtentFileTest : public testing::InTempDir {};

// Entries of 10 bytes each, 3 bytes of stray text after each.
uint32_t offset_of(uint32_t i) { return 13 * i; }

std::vector<EntryExtent> read_all(const EntryExtentFile& file) {
  EntryExtentFile::Reader reader(file);
  std::vector<EntryExtent> all;
  for (auto block = reader.next_block(); !block.empty(); block = reader.next_block()) {
    all.insert(all.end(), block.begin(), block.end());
  }
  EXPECT_FALSE(reader.failed());
  return all;
}

TEST_F(EntryExtentFileTest, GivesBackEveryReportInOrderAndLeavesNoFile) {
  EntryExtentFile file;
  ASSERT_TRUE(file.create());
  EXPECT_TRUE(std::filesystem::is_empty("."));  // nameless from the start
  // More than a block and more than a stride of entries.
  constexpr uint32_t kEntries = 3 * 65536 + 5;
  for (uint32_t i = 0; i < kEntries; ++i) file.entry_ended(offset_of(i), offset_of(i) + 10);
  ASSERT_TRUE(file.finish());
  ASSERT_TRUE(file.usable());
  EXPECT_EQ(file.count(), kEntries);
  const std::vector<EntryExtent> all = read_all(file);
  ASSERT_EQ(all.size(), kEntries);
  for (uint32_t i = 0; i < kEntries; ++i) {
    ASSERT_EQ(all[i].offset, offset_of(i));
    ASSERT_EQ(all[i].end(), offset_of(i) + 10u);
  }
  // A record's offset and seq give back its position, in every stride.
  for (uint32_t i : {0u, 1u, 65535u, 65536u, 65537u, 2 * 65536u + 7, kEntries - 1}) {
    EXPECT_EQ(file.positions().log_position(offset_of(i), static_cast<uint16_t>(i & 0xFFFF)), i) << i;
  }
  EXPECT_EQ(file.positions().log_position(offset_of(kEntries - 1), 65535), EntryPositions::kNoPosition);  // past the last
  EXPECT_EQ(file.positions().log_position(0, 1), 1u);
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(EntryExtentFileTest, AnEndAtTheFourGibLimitIsKept) {
  EntryExtentFile file;
  ASSERT_TRUE(file.create());
  file.entry_ended(0, 100);
  file.entry_ended(UINT32_MAX - 9, uint64_t{1} << 32);
  ASSERT_TRUE(file.finish());
  const std::vector<EntryExtent> all = read_all(file);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].end(), uint64_t{1} << 32);
}

// Reports the scan cannot make leave the file unusable rather than wrong.
TEST_F(EntryExtentFileTest, ReportsOutOfOrderOrWithoutAFileMakeItUnusable) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> reports;
  } cases[] = {
      {"an offset again", {{0, 10}, {0, 20}}},
      {"an offset before the last", {{50, 60}, {20, 30}}},
      {"an end at the offset", {{5, 5}}},
  };
  for (const Case& c : cases) {
    EntryExtentFile file;
    ASSERT_TRUE(file.create());
    for (auto [offset, end] : c.reports) file.entry_ended(offset, end);
    EXPECT_FALSE(file.finish()) << c.what;
    EXPECT_FALSE(file.usable()) << c.what;
    EntryExtentFile::Reader reader(file);
    EXPECT_TRUE(reader.next_block().empty()) << c.what;
    EXPECT_TRUE(reader.failed()) << c.what;
  }
  EntryExtentFile never_created;
  never_created.entry_ended(0, 10);
  EXPECT_FALSE(never_created.finish());
  EXPECT_FALSE(never_created.usable());
}

// The scan on one thread, the search on another: every extent arrives, in
// order, though the scan runs far ahead of the blocks that may wait.
TEST(ExtentQueueTest, HandsEveryReportToTheOtherThreadInOrder) {
  constexpr uint32_t kEntries = 40 * 8192 + 17;
  ExtentQueue queue;
  std::vector<EntryExtent> got;
  std::thread search([&] {
    for (auto block = queue.next_block(); !block.empty(); block = queue.next_block()) {
      got.insert(got.end(), block.begin(), block.end());
    }
  });
  for (uint32_t i = 0; i < kEntries; ++i) queue.entry_ended(offset_of(i), offset_of(i) + 10);
  queue.close();
  search.join();
  EXPECT_FALSE(queue.failed());
  ASSERT_EQ(got.size(), kEntries);
  for (uint32_t i = 0; i < kEntries; ++i) {
    ASSERT_EQ(got[i].offset, offset_of(i));
    ASSERT_EQ(got[i].end(), offset_of(i) + 10u);
  }
  EXPECT_EQ(queue.positions().log_position(offset_of(kEntries - 1), static_cast<uint16_t>(kEntries - 1)),
            kEntries - 1);
}

TEST(ExtentQueueTest, ASearchThatStopsLeavesTheScanFree) {
  ExtentQueue queue;
  std::thread search([&] {
    queue.next_block();
    queue.abandon();
  });
  // Far more blocks than may wait: the scan would wait for ever otherwise.
  for (uint32_t i = 0; i < 100 * 8192; ++i) queue.entry_ended(offset_of(i), offset_of(i) + 10);
  queue.close();
  search.join();
}

TEST(ExtentQueueTest, AReportOutOfOrderEndsTheBlocks) {
  ExtentQueue queue;
  queue.entry_ended(100, 110);
  queue.entry_ended(50, 60);
  queue.close();
  EXPECT_TRUE(queue.next_block().empty());
  EXPECT_TRUE(queue.failed());
}

}  // namespace
}  // namespace zev
