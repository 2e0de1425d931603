// The keys threading needs, gathered as the scan writes its records, are
// the keys threading would read back from the index; given to the builder,
// they give the same threaded index.
#include "thread/thread_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "index/index_file.h"
#include "index/log_scanner.h"
#include "platform/sjis_texts.h"
#include "platform/temp_dir_for_test.h"
#include "thread/keys_behind.h"
#include "thread/thread_builder.h"

namespace zev {
namespace {

// More articles than the scan writes at a time, in conferences whose names
// differ in case, numbers wrapping and replies among them.
std::string many_articles(int count) {
  const std::string gyou(sjis::kLinesMark);
  const char* conferences[] = {"fj.test", "FJ.Test", "other", "third"};
  std::string log;
  for (int i = 0; i < count; ++i) {
    const int number = (i * 7919) % 70000;
    log += "=== <" + std::to_string(number) + "> " + conferences[i % 4] + ", ID(H) 95/01/02, 1" + gyou + "\r\n";
    if (i % 3 != 0) log += " -> <" + std::to_string((number + 65536 - 5) % 65536) + ">\r\n";
    log += "---\r\nbody\r\n";
  }
  return log;
}

// Articles with mails among them: a mail writes no conference, and its
// record keeps the one before's.
std::string articles_and_mails(int count) {
  const std::string gyou(sjis::kLinesMark);
  const char* conferences[] = {"fj.test", "FJ.Test", "a-name-of-twenty-nine-bytes.x", "x"};
  std::string log;
  for (int i = 0; i < count; ++i) {
    const int number = (i * 7919) % 70000;
    if (i % 5 == 2) {
      log += "=== <" + std::to_string(number) + "> inbox, 95/01/02 12:34  SID(Send)  1" + gyou + "\r\n---\r\nm\r\n";
      continue;
    }
    log += "=== <" + std::to_string(number) + "> " + conferences[i % 7 % 4] + ", ID(H) 95/01/02, 2" + gyou + "\r\n";
    if (i % 3 != 0) log += " -> <" + std::to_string((number + 65536 - 5) % 65536) + ">\r\n";
    log += "---\r\nbody\r\nmore\r\n";
  }
  return log;
}

class ThreadKeysTest : public testing::InTempDir {};

// Heard as records on the writer's thread, as keys alone on the scan's, or
// as keys the chunk workers take from the records they make and another
// thread hands on, read ahead in chunks or not, the keys are the ones read
// back.
TEST_F(ThreadKeysTest, KeysHeardEitherWayAreTheKeysReadBack) {
  testing::write_file("log.txt", articles_and_mails(6000));
  ChunkPlan unchunked;
  ChunkPlan chunked;
  chunked.workers = 4;
  chunked.chunk_bytes = 4096;
  ChunkPlan tiny = chunked;
  tiny.workers = 3;
  tiny.chunk_bytes = 700;
  for (const ChunkPlan& plan : {unchunked, chunked, tiny}) {
    for (const char* way : {"as records", "as keys", "as keys handed on"}) {
      SCOPED_TRACE(std::to_string(plan.workers) + " workers, " + way);
      const bool as_records = std::string(way) == "as records";
      ThreadKeyCollector collector;
      KeysBehind behind(collector);
      RecordKeySink* keys = std::string(way) == "as keys" ? static_cast<RecordKeySink*>(&collector) : &behind;
      ListBounds bounds;
      ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, plan, as_records ? &collector : nullptr, nullptr,
                         as_records ? nullptr : keys),
                ScanOutcome::complete);
      behind.finish();
      BinaryFile index;
      ASSERT_TRUE(index.open(kIndexFileName, OpenMode::read));
      ThreadKeys read_back;
      ASSERT_TRUE(read_thread_keys(index, bounds.last_index + 1, read_back));
      index.close();
      const ThreadKeys& heard = collector.keys();
      ASSERT_EQ(heard.size(), 6000u);
      ASSERT_EQ(heard.groups.size(), read_back.groups.size());
      EXPECT_EQ(heard.groups.size(), 4u);
      for (size_t g = 0; g < heard.groups.size(); ++g) {
        EXPECT_EQ(heard.groups[g].position, read_back.groups[g].position) << "group " << g;
        EXPECT_EQ(heard.groups[g].key, read_back.groups[g].key) << "group " << g;
      }
    }
  }
}

TEST_F(ThreadKeysTest, KeysHeardFromTheScanAreTheKeysReadBackAndThreadTheSame) {
  testing::write_file("log.txt", many_articles(9000));
  ThreadKeyCollector collector;
  ListBounds bounds;
  ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), &collector), ScanOutcome::complete);
  ASSERT_EQ(bounds.last_index, 8999u);

  BinaryFile index;
  ASSERT_TRUE(index.open(kIndexFileName, OpenMode::read));
  ThreadKeys read_back;
  ASSERT_TRUE(read_thread_keys(index, 9000, read_back));
  index.close();
  const ThreadKeys& heard = collector.keys();
  ASSERT_EQ(heard.groups.size(), 3u);
  ASSERT_EQ(read_back.groups.size(), 3u);
  EXPECT_EQ(heard.size(), 9000u);
  EXPECT_EQ(read_back.size(), 9000u);
  for (size_t g = 0; g < 3; ++g) {
    EXPECT_EQ(heard.groups[g].position, read_back.groups[g].position);
    EXPECT_EQ(heard.groups[g].key, read_back.groups[g].key);
  }
  // "fj.test" and "FJ.Test" are one group: every other record of the log.
  EXPECT_EQ(heard.groups[0].size(), 4500u);
  EXPECT_EQ(heard.groups[0].position[1], 1u);
  EXPECT_EQ(heard.groups[1].position[0], 2u);
  EXPECT_EQ(heard.groups[0].key[3], reply_key(5 * 7919, 5 * 7919 - 5));  // record 5

  const std::string unthreaded = testing::read_file(kIndexFileName);
  ASSERT_TRUE(thread_index_file(kIndexFileName, kTreeFileName));
  const std::string threaded = testing::read_file(kIndexFileName);
  testing::write_file(kIndexFileName, unthreaded);
  ThreadKeys keys = collector.keys();
  ASSERT_TRUE(thread_index_file(kIndexFileName, kTreeFileName, CopyPlan{}, nullptr, &keys));
  EXPECT_TRUE(testing::read_file(kIndexFileName) == threaded);
}

TEST_F(ThreadKeysTest, KeysOfAnotherCountAreNotUsed) {
  testing::write_file("log.txt", many_articles(50));
  ThreadKeyCollector collector;
  ListBounds bounds;
  ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), &collector), ScanOutcome::complete);
  const std::string unthreaded = testing::read_file(kIndexFileName);
  ASSERT_TRUE(thread_index_file(kIndexFileName, kTreeFileName));
  const std::string threaded = testing::read_file(kIndexFileName);
  testing::write_file(kIndexFileName, unthreaded);
  // Keys of one record fewer, all of the first conference: were they used,
  // the order would differ.
  ThreadKeys wrong;
  for (int i = 0; i < 49; ++i) wrong.add(0, 1, 0);
  ASSERT_TRUE(thread_index_file(kIndexFileName, kTreeFileName, CopyPlan{}, nullptr, &wrong));
  EXPECT_TRUE(testing::read_file(kIndexFileName) == threaded);
}

}  // namespace
}  // namespace zev
