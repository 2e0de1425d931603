#include "platform/key_decoder.h"

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fd_byte_source.h"
#include "platform/scripted_bytes.h"

namespace zev {
namespace {

constexpr int P = ScriptedBytes::kPause;
constexpr int E = 0x1B;

// Reads count keys, which must use the input up; the end then reads as
// ESC, for good.
std::string decode(std::vector<int> script, size_t count) {
  ScriptedBytes bytes(std::move(script));
  KeyDecoder keys(bytes);
  std::string out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(keys.next_key()));
  EXPECT_EQ(bytes.left(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keys.next_key(), 0x1B) << "after the end";
  return out;
}

struct Case {
  const char* name;
  std::vector<int> input;
  std::string keys;  // what the screens get, ending ESC of the end included
};

TEST(KeyDecoder, TurnsTerminalInputIntoKeys) {
  const Case cases[] = {
      {"plain bytes", {'x', 'Q', 0x0D, '5', 0x83, 0x40}, "xQ\r5\x83\x40"},
      {"CSI arrows", {E, '[', 'A', E, '[', 'B', E, '[', 'C', E, '[', 'D'}, "8264"},
      {"SS3 arrows", {E, 'O', 'A', E, 'O', 'B', E, 'O', 'C', E, 'O', 'D'}, "8264"},
      {"arrow then key", {E, '[', 'B', 'q'}, "2q"},
      {"lone ESC", {E, P, 'x'}, "\x1bx"},
      {"ESC at the end", {'a', E}, "a\x1b"},
      {"ESC then a key at once", {E, 'q'}, "\x1bq"},
      {"two ESC", {E, E, P}, "\x1b\x1b"},
      {"ESC before an arrow", {E, E, '[', 'A'}, "\x1b" "8"},
      {"Ctrl-Up swallowed", {E, '[', '1', ';', '5', 'A', 'x'}, "x"},
      {"PgUp PgDn swallowed", {E, '[', '5', '~', E, '[', '6', '~', 'x'}, "x"},
      {"Home End swallowed", {E, '[', 'H', E, 'O', 'F', E, '[', '1', '~', 'x'}, "x"},
      {"function keys swallowed", {E, 'O', 'P', E, '[', '1', '5', '~', E, '[', '2', '4', ';', '2', '~', 'x'}, "x"},
      {"SS3 with modifier swallowed", {E, 'O', '5', 'A', 'x'}, "x"},
      {"Linux console F1 swallowed", {E, '[', '[', 'A', 'x'}, "x"},
      {"sequence cut by a pause", {E, '[', '1', P, 'x'}, "x"},
      {"sequence broken by a control", {E, '[', '1', 0x0D}, "\r"},
      {"sequence cut by the end", {E, '[', '1'}, "\x1b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.input, c.keys.size()), c.keys) << c.name;
  }
}

TEST(KeyDecoder, PushedBackBytesComeFirstAndCanBeDiscarded) {
  ScriptedBytes bytes(std::string("b"));
  KeyDecoder keys(bytes);
  keys.push_back("\x1b[A");
  EXPECT_EQ(keys.next_key(), '8');
  EXPECT_EQ(keys.next_key(), 'b');
  keys.push_back("zz");
  keys.discard_pending();
  EXPECT_EQ(keys.next_key(), 0x1B);
}

class PipeInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void send(const std::string& bytes) { ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void close_input() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(PipeInput, ArrowsLoneEscAndEndOfInput) {
  FdByteSource source(fds_[0]);
  KeyDecoder keys(source);
  send("\x1bOA\x1b[D");
  EXPECT_EQ(keys.next_key(), '8');
  EXPECT_EQ(keys.next_key(), '4');
  // Nothing follows this ESC: after the short timeout it is ESC itself.
  send("\x1b");
  EXPECT_EQ(keys.next_key(), 0x1B);
  send("x");
  EXPECT_EQ(keys.next_key(), 'x');
  close_input();
  EXPECT_EQ(keys.next_key(), 0x1B);
  EXPECT_EQ(keys.next_key(), 0x1B);
}

TEST_F(PipeInput, TimeoutAndBufferedBytes) {
  FdByteSource source(fds_[0]);
  unsigned char b = 0;
  EXPECT_EQ(source.read_byte(b, 10), ByteSource::Status::timeout);
  send("ab");
  ASSERT_EQ(source.read_byte(b, 10), ByteSource::Status::byte);
  EXPECT_EQ(b, 'a');
  source.discard_buffered();
  EXPECT_EQ(source.read_byte(b, 10), ByteSource::Status::timeout);
}

}  // namespace
}  // namespace zev
