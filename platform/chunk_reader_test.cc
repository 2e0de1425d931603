#include "platform/chunk_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// Text-mode bytes with every shape the reader treats apart: CR LF, lone CR
// and LF, long lines, and a 0x1A near the end.
std::string mixed_text(uint32_t seed, size_t size) {
  std::mt19937 random(seed);
  const std::string pieces[] = {"a", "bc", "\r\n", "\n", "\r", "xyz xyz ", std::string(90, 'q'), "\x82\xa0"};
  std::string s;
  while (s.size() < size) s += pieces[random() % std::size(pieces)];
  s.resize(size);
  s[size - size / 10] = '\x1A';
  return s;
}

struct Piece {
  std::string bytes;
  ReadStatus status;
  uint64_t next;
};

// Reads the whole text in pieces of max bytes, stepping back to an earlier
// piece now and then as the scanners do; the steps come from seed.
std::vector<Piece> read_all(TextReader& reader, size_t max, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Piece> out;
  std::vector<uint64_t> starts;
  std::vector<char> buf(max + 1);
  for (int guard = 0; guard < 100000; ++guard) {
    if (!starts.empty() && random() % 7 == 0) {
      reader.seek(starts[starts.size() - 1 - random() % std::min<size_t>(starts.size(), 3)]);
    }
    starts.push_back(reader.tell());
    size_t length = 0;
    ReadStatus status = reader.read_line(buf.data(), max, length);
    out.push_back({std::string(buf.data(), length), status, reader.tell()});
    if (status != ReadStatus::ok) break;
  }
  return out;
}

TEST(ChunkReaderTest, ReaderGivesTheSamePiecesThroughChunksOfAnySize) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  const std::string text = mixed_text(7, 3000);
  testing::write_file(path, text);
  for (size_t max : {1u, 5u, 80u, 255u}) {
    TextReader plain;
    ASSERT_TRUE(plain.open(path));
    const std::vector<Piece> want = read_all(plain, max, 11);
    for (size_t chunk : {1u, 2u, 3u, 17u, 64u, 255u, 256u, 1000u, 4096u}) {
      for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE("max " + std::to_string(max) + " chunk " + std::to_string(chunk) + " workers " +
                     std::to_string(workers));
        TextReader reader;
        ASSERT_TRUE(reader.open(path));
        ChunkReader chunks;
        ChunkReader::Plan plan;
        plan.chunk_bytes = chunk;
        plan.workers = workers;
        ASSERT_TRUE(chunks.start(reader, plan, [](const ChunkBytes&) {}));
        reader.read_through(&chunks);
        const std::vector<Piece> got = read_all(reader, max, 11);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
          ASSERT_EQ(got[i].bytes, want[i].bytes) << "piece " << i;
          ASSERT_EQ(got[i].status, want[i].status) << "piece " << i;
          ASSERT_EQ(got[i].next, want[i].next) << "piece " << i;
        }
      }
    }
  }
}

TEST(ChunkReaderTest, EveryChunkIsWorkedOnOnceWithItsBytesAndWhetherALineBeginsIt) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  const std::string text = mixed_text(3, 5000);
  testing::write_file(path, text);
  TextReader reader;
  ASSERT_TRUE(reader.open(path));
  std::mutex mutex;
  std::set<uint64_t> seen;
  bool all_right = true;
  ChunkReader chunks;
  ChunkReader::Plan plan;
  plan.chunk_bytes = 97;
  plan.workers = 4;
  ASSERT_TRUE(chunks.start(reader, plan, [&](const ChunkBytes& c) {
    const bool right = c.slot < 7 && c.origin % 97 == 0 && c.size == std::min<size_t>(97, text.size() - c.origin) &&
                       std::string(c.data, c.size) == text.substr(c.origin, c.size) &&
                       c.after_line_end == (c.origin == 0 || text[c.origin - 1] == '\n');
    std::lock_guard<std::mutex> lock(mutex);
    all_right = all_right && right && seen.insert(c.origin).second;
  }));
  reader.read_through(&chunks);
  // Reading to the end hands out every chunk, so every one was worked on.
  TextWindow window;
  for (uint64_t at = 0; at < text.size(); at += 97) {
    ASSERT_EQ(chunks.window_at(at, window), ReadStatus::ok);
    ASSERT_EQ(window.origin, at);
    ASSERT_NE(chunks.held_chunk(at), nullptr);
  }
  EXPECT_EQ(chunks.window_at(text.size(), window), ReadStatus::end);
  chunks.stop();
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_TRUE(all_right);
  EXPECT_EQ(seen.size(), (text.size() + 96) / 97);
}

TEST(ChunkReaderTest, StoppingBeforeTheEndLeavesNoWorkerBehind) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  testing::write_file(path, mixed_text(5, 20000));
  for (int round = 0; round < 20; ++round) {
    TextReader reader;
    ASSERT_TRUE(reader.open(path));
    ChunkReader chunks;
    ChunkReader::Plan plan;
    plan.chunk_bytes = 10;
    plan.workers = 4;
    ASSERT_TRUE(chunks.start(reader, plan, [](const ChunkBytes&) {}));
    TextWindow window;
    ASSERT_EQ(chunks.window_at(static_cast<uint64_t>(round) * 10, window), ReadStatus::ok);
  }  // the destructor stops and joins with slots still taken
}

// A task given for a chunk's slot finds the chunk there, however long it
// waits to run, and every task has run once the reader stops.
TEST(ChunkReaderTest, TasksAsideKeepTheirChunkAndAllRunBeforeTheReaderStops) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  const std::string text = mixed_text(7, 20000);
  testing::write_file(path, text);
  TextReader reader;
  ASSERT_TRUE(reader.open(path));
  ChunkReader chunks;
  ChunkReader::Plan plan;
  plan.chunk_bytes = 50;
  plan.workers = 3;
  plan.slots = 5;
  // What each slot's work saw last, for the tasks to look at.
  std::vector<uint64_t> origin_in_slot(plan.slots);
  ASSERT_TRUE(chunks.start(reader, plan, [&](const ChunkBytes& c) { origin_in_slot[c.slot] = c.origin; }));
  reader.read_through(&chunks);
  std::mutex mutex;
  size_t ran = 0;
  bool all_kept = true;
  TextWindow window;
  for (uint64_t at = 0; at < text.size(); at += 50) {
    ASSERT_EQ(chunks.window_at(at, window), ReadStatus::ok);
    const ChunkBytes* held = chunks.held_chunk(at);
    ASSERT_NE(held, nullptr);
    const ChunkBytes chunk = *held;
    chunks.run_aside(chunk.slot, [&, chunk] {
      // Late, so that the reader moves on and the workers want the slot.
      if (chunk.origin % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const bool kept = origin_in_slot[chunk.slot] == chunk.origin &&
                        std::string(chunk.data, chunk.size) == text.substr(chunk.origin, chunk.size);
      std::lock_guard<std::mutex> lock(mutex);
      all_kept = all_kept && kept;
      ++ran;
    });
  }
  chunks.stop();
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(ran, (text.size() + 49) / 50);
  EXPECT_TRUE(all_kept);
}

// A task given while every worker waits (here: past the last chunk) is run
// by one of them at once, not only when the reader stops.
TEST(ChunkReaderTest, ATaskGivenWhileEveryWorkerWaitsRunsWithoutTheReaderStopping) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  testing::write_file(path, mixed_text(11, 300));
  TextReader reader;
  ASSERT_TRUE(reader.open(path));
  ChunkReader chunks;
  ChunkReader::Plan plan;
  plan.chunk_bytes = 100;
  plan.workers = 3;
  ASSERT_TRUE(chunks.start(reader, plan, [](const ChunkBytes&) {}));
  reader.read_through(&chunks);
  TextWindow window;
  ASSERT_EQ(chunks.window_at(200, window), ReadStatus::ok);
  std::mutex mutex;
  std::condition_variable ran_cv;
  bool ran = false;
  for (int round = 0; round < 20; ++round) {
    // Workers that have read every chunk wait for tasks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ran = false;
    chunks.run_aside(chunks.held_chunk(200)->slot, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      ran = true;
      ran_cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(ran_cv.wait_for(lock, std::chrono::seconds(10), [&] { return ran; })) << "round " << round;
  }
  chunks.stop();
}

TEST(ChunkReaderTest, UsableCpuCountIsAtLeastOne) { EXPECT_GE(usable_cpu_count(), 1u); }

}  // namespace
}  // namespace zev
