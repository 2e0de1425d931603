// Keys handed on from another thread reach the sink whole and in the order
// given, across batch edges and the keys left over at the end.
#include "thread/keys_behind.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/chunk_reader.h"
#include "platform/system_call_filter_for_test.h"

namespace zev {
namespace {

struct HeardKey {
  std::string conference;  // all 30 bytes
  uint16_t number;
  uint16_t reply_to;
  bool operator==(const HeardKey&) const = default;
};

class RecordingSink : public RecordKeySink {
 public:
  void record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) override {
    heard.push_back({std::string(reinterpret_cast<const char*>(conference), 30), number, reply_to});
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<HeardKey> heard;
  std::vector<std::thread::id> threads;
};

// Key i: a name of its own, bytes after its NUL that vary, and numbers
// that wrap.
HeardKey key_number(int i) {
  std::string field = "conf" + std::to_string(i % 97);
  field.push_back('\0');
  while (field.size() < 30) field.push_back(static_cast<char>('a' + (i + field.size()) % 26));
  return {field, static_cast<uint16_t>(i * 7919), static_cast<uint16_t>(i * 31 + 5)};
}

void give(KeysBehind& behind, int from, int to) {
  for (int i = from; i < to; ++i) {
    const HeardKey key = key_number(i);
    behind.record_keys(reinterpret_cast<const unsigned char*>(key.conference.data()), key.number, key.reply_to);
  }
}

TEST(KeysBehindTest, SinkHearsEveryKeyInOrder) {
  // Around the batch size (8,192), and more batches than are kept at once.
  for (int count : {0, 1, 8191, 8192, 8193, 5 * 8192 + 17, 100000}) {
    SCOPED_TRACE(count);
    RecordingSink sink;
    {
      KeysBehind behind(sink);
      give(behind, 0, count);
      behind.finish();
      ASSERT_EQ(sink.heard.size(), static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) ASSERT_EQ(sink.heard[i], key_number(i)) << i;
    }
  }
}

TEST(KeysBehindTest, KeysGivenAfterFinishFollowTheOthers) {
  RecordingSink sink;
  {
    KeysBehind behind(sink);
    give(behind, 0, 20000);
    behind.finish();
    give(behind, 20000, 30000);
  }  // the rest at its end
  ASSERT_EQ(sink.heard.size(), 30000u);
  for (int i = 0; i < 30000; ++i) ASSERT_EQ(sink.heard[i], key_number(i)) << i;
}

TEST(KeysBehindTest, KeysLeftOverAtFinishAreHeardOnTheCallersThread) {
  RecordingSink sink;
  KeysBehind behind(sink);
  give(behind, 0, 8192 + 3);
  behind.finish();
  ASSERT_EQ(sink.threads.size(), 8195u);
  for (size_t i = 8192; i < sink.threads.size(); ++i) EXPECT_EQ(sink.threads[i], std::this_thread::get_id());
}

// Rooms taken for later keys, filled on other threads in any order while
// more keys come, are heard in their place among the keys given at once.
TEST(KeysBehindTest, RoomsFilledOnOtherThreadsAreHeardInTheirPlace) {
  RecordingSink sink;
  std::vector<std::future<void>> fillers;
  int next = 0;
  {
    KeysBehind behind(sink);
    for (int round = 0; round < 40; ++round) {
      const int at_once = round % 5 == 0 ? 3000 : round % 7;
      give(behind, next, next + at_once);
      next += at_once;
      const size_t n = 1 + (round * 977) % 4096;
      LaterKeys room = behind.take_later_keys(n);
      if (round == 0 && room.keys == nullptr) GTEST_SKIP() << "one CPU: every key is heard at once";
      ASSERT_NE(room.keys, nullptr);
      ASSERT_EQ(room.n, n);
      fillers.push_back(std::async(std::launch::async, [&behind, room, first = next, round] {
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (40 - round)));
        for (size_t i = 0; i < room.n; ++i) {
          const HeardKey key = key_number(first + static_cast<int>(i));
          std::memcpy(room.keys[i].conference, key.conference.data(), 30);
          room.keys[i].number = key.number;
          room.keys[i].reply_to = key.reply_to;
        }
        behind.later_keys_filled(room);
      }));
      next += static_cast<int>(n);
    }
    give(behind, next, next + 10);
    next += 10;
    behind.finish();
    for (std::future<void>& filler : fillers) filler.get();
    ASSERT_EQ(sink.heard.size(), static_cast<size_t>(next));
  }
  for (int i = 0; i < next; ++i) ASSERT_EQ(sink.heard[i], key_number(i)) << i;
}

// Where the system refuses the thread, the keys are heard on the caller's
// thread, still in order: whether the batch is full at a key given at once
// or at a room asked for (none is then given, and the keys come at once).
TEST(KeysBehindTest, KeysStayInOrderWhenTheSystemRefusesTheThread) {
  if (usable_cpu_count() < 2) GTEST_SKIP() << "one CPU: no thread is asked for";
  for (bool full_at_room : {false, true}) {
    SCOPED_TRACE(full_at_room ? "full at a room" : "full at a key");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Every new thread fails, as when the system allows no more.
      if (!testing::refuse_system_calls({SYS_clone3, SYS_clone}, EAGAIN)) ::_exit(7);
      try {
        std::thread([] {}).join();
        ::_exit(7);
      } catch (const std::system_error&) {
      }
      RecordingSink sink;
      KeysBehind behind(sink);
      const int before = full_at_room ? 8000 : 8192;
      give(behind, 0, before);
      int next = before;
      if (full_at_room) {
        if (behind.take_later_keys(500).keys != nullptr) ::_exit(3);
        give(behind, next, next + 500);
        next += 500;
      }
      give(behind, next, next + 20);
      next += 20;
      behind.finish();
      if (sink.heard.size() != static_cast<size_t>(next)) ::_exit(2);
      for (int i = 0; i < next; ++i) {
        if (!(sink.heard[static_cast<size_t>(i)] == key_number(i))) ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 7) GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: out of order, 2: keys lost or doubled, 3: room given without a thread";
  }
}

}  // namespace
}  // namespace zev
