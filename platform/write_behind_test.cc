#include "platform/write_behind.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_size_limit_for_test.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

TEST(WriteBehindTest, BytesArriveInOrderWhateverThePiecesAndBuffers) {
  testing::TempDir dir;
  const std::string want = pattern(30000);
  for (size_t buffer : {7u, 254u, 4096u, 1u << 20}) {
    for (size_t piece : {1u, 254u, 5000u}) {
      // Copied in, or made in place every other piece; written and heard a
      // buffer at a time, or in runs of at most heard_piece bytes.
      for (auto [in_place, heard_piece] : {std::pair{false, 0u}, {true, 0u}, {false, 1000u}, {true, 254u}}) {
        if (in_place && piece > buffer) continue;
        SCOPED_TRACE("buffer " + std::to_string(buffer) + " piece " + std::to_string(piece) +
                     (in_place ? " in place" : "") + " heard in " + std::to_string(heard_piece));
        const std::string path = dir.file("out");
        BinaryFile file;
        ASSERT_TRUE(file.open(path, OpenMode::create));
        std::string heard;
        size_t longest_heard = 0;
        {
          WriteBehind out(
              file, buffer,
              [&](const char* data, size_t n) {
                heard.append(data, n);
                longest_heard = std::max(longest_heard, n);
              },
              heard_piece);
          for (size_t at = 0, i = 0; at < want.size(); at += piece, ++i) {
            const size_t n = std::min(piece, want.size() - at);
            if (in_place && i % 2 == 0) {
              char* room = out.append_in_place(n);
              ASSERT_NE(room, nullptr);
              std::memcpy(room, want.data() + at, n);
            } else {
              ASSERT_TRUE(out.write(want.data() + at, n));
            }
          }
          ASSERT_TRUE(out.finish());
        }
        ASSERT_TRUE(file.close());
        EXPECT_TRUE(testing::read_file(path) == want);
        EXPECT_TRUE(heard == want) << "the runs written are heard in order";
        EXPECT_LE(longest_heard, heard_piece == 0 ? buffer : heard_piece);
      }
    }
  }
}

// While it lives, the calling thread may run on one CPU only: a writer
// made then finds no second CPU and writes on the caller's thread, as it
// does when the system refuses it a thread of its own.
class OnOneCpu {
 public:
  OnOneCpu() {
    ::sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneCpu() { ::sched_setaffinity(0, sizeof saved_, &saved_); }
  OnOneCpu(const OnOneCpu&) = delete;
  OnOneCpu& operator=(const OnOneCpu&) = delete;

 private:
  cpu_set_t saved_{};
};

// Rooms filled later on other threads, in any order, between bytes written
// at once: the file and the listener get them in order, each buffer only
// once all its rooms are filled, by the writer's own thread or by the
// caller's.
TEST(WriteBehindTest, RoomsFilledLaterOnOtherThreadsArriveInOrder) {
  testing::TempDir dir;
  const std::string want = pattern(200000);
  for (bool on_callers_thread : {false, true}) {
    SCOPED_TRACE(on_callers_thread ? "written on the caller's thread" : "written on the writer's own");
    const std::string path = dir.file(on_callers_thread ? "caller" : "own");
    BinaryFile file;
    ASSERT_TRUE(file.open(path, OpenMode::create));
    std::string heard;
    std::vector<std::thread> fillers;
    {
      std::optional<WriteBehind> out;
      auto listener = [&](const char* data, size_t n) { heard.append(data, n); };
      {
        std::optional<OnOneCpu> one;
        if (on_callers_thread) one.emplace();
        out.emplace(file, 8192, listener, 1000);
      }
      for (size_t at = 0, i = 0; at < want.size(); ++i) {
        // A room lies in one buffer; a full one is handed over at the next.
        const size_t room_left = out->room_left() == 0 ? 8192 : out->room_left();
        const size_t n = std::min<size_t>(std::min<size_t>(300 + i * 37 % 2000, room_left), want.size() - at);
        if (i % 3 == 0) {
          ASSERT_TRUE(out->write(want.data() + at, n));
        } else {
          WriteBehind::LaterFill fill;
          char* room = out->append_later(n, fill);
          ASSERT_NE(room, nullptr);
          // Later ones first, now and then.
          const auto delay = std::chrono::microseconds((i * 7919) % 3000);
          fillers.emplace_back([&out, &want, room, at, n, fill, delay] {
            std::this_thread::sleep_for(delay);
            std::memcpy(room, want.data() + at, n);
            out->filled(fill);
          });
        }
        at += n;
      }
      ASSERT_TRUE(out->finish());
      for (std::thread& t : fillers) t.join();
    }
    ASSERT_TRUE(file.close());
    EXPECT_TRUE(testing::read_file(path) == want);
    EXPECT_TRUE(heard == want);
  }
}

TEST(WriteBehindTest, AFailedWriteIsReportedAndLaterWritesRefused) {
  testing::TempDir dir;
  BinaryFile file;
  ASSERT_TRUE(file.open(dir.file("out"), OpenMode::create));
  testing::FileSizeLimit limit(10000);
  WriteBehind out(file, 4096);
  const std::string bytes = pattern(4096);
  bool refused = false;
  for (int i = 0; i < 10 && !refused; ++i) refused = !out.write(bytes.data(), bytes.size());
  // Noticed a few buffers late at most, and at the end for certain.
  EXPECT_TRUE(refused);
  EXPECT_FALSE(out.write("x", 1));
  EXPECT_EQ(out.append_in_place(1), nullptr);
  EXPECT_FALSE(out.finish());
  // The file a failed run leaves keeps no space taken past its end.
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("out").c_str(), &st), 0);
  EXPECT_LE(st.st_size, 10000);
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "no space left taken past the end";
}

// What a listener hears is in the file, even when a write fails: a run's
// bytes past a page boundary go out with the next run, and the run is
// heard only then.
TEST(WriteBehindTest, NothingIsHeardBeforeItIsWrittenWhenAWriteFails) {
  testing::TempDir dir;
  const std::string path = dir.file("out");
  BinaryFile file;
  ASSERT_TRUE(file.open(path, OpenMode::create));
  std::string heard;
  {
    testing::FileSizeLimit limit(10000);
    WriteBehind out(file, 1 << 20, [&](const char* data, size_t n) { heard.append(data, n); }, 1000);
    const std::string bytes = pattern(30000);
    ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
    EXPECT_FALSE(out.finish());
  }
  file.close();
  const std::string written = testing::read_file(path);
  EXPECT_LE(heard.size(), written.size());
  EXPECT_TRUE(written.compare(0, heard.size(), heard) == 0);
  EXPECT_GT(heard.size(), 0u);
}

// Space is taken ahead of the writes, and what the file does not fill is
// given back at the end.
TEST(WriteBehindTest, SpaceTakenAheadIsGivenBackAtTheEnd) {
  testing::TempDir dir;
  const std::string path = dir.file("out");
  BinaryFile file;
  ASSERT_TRUE(file.open(path, OpenMode::create));
  const std::string bytes = pattern(3 << 20);
  WriteBehind out(file, 1 << 20);
  for (size_t at = 0; at < bytes.size(); at += 100000) {
    ASSERT_TRUE(out.write(bytes.data() + at, std::min<size_t>(100000, bytes.size() - at)));
  }
  ASSERT_TRUE(out.finish());
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(testing::read_file(path) == bytes);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, (4 << 20)) << "no space left taken past the end";
}

TEST(WriteBehindTest, FinishWithNothingWrittenLeavesTheFileEmpty) {
  testing::TempDir dir;
  BinaryFile file;
  ASSERT_TRUE(file.open(dir.file("out"), OpenMode::create));
  WriteBehind out(file);
  EXPECT_TRUE(out.finish());
  EXPECT_TRUE(file.close());
  EXPECT_EQ(testing::read_file(dir.file("out")), "");
}

}  // namespace
}  // namespace zev
