/*
 * Checks KeyDecoder first on scripted input, where pauses and wakes are entries between the bytes,
 * then on a real pipe behind FdByteSource. The scripted tables go through decode(), which compares
 * the keys and also requires that the input is used up and the end keeps reading as ESC. The pipe
 * tests call read_byte() directly as well, for the wake descriptor, the timeout and the buffer.
 */
#include "platform/key_decoder.h"

#include <fcntl.h>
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

// Reads as many keys as expected holds, which must use the input up; the
// end then reads as ESC, for good.
std::vector<Key> decode(std::vector<int> script, size_t count) {
  ScriptedBytes bytes(std::move(script));
  KeyDecoder keys(bytes);
  std::vector<Key> out;
  for (size_t i = 0; i < count; ++i) out.push_back(keys.next_key());
  // Has to come before the reads below: input left over here means that the script held more than
  // the expected keys.
  EXPECT_EQ(bytes.left(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keys.next_key(), 0x1B) << "after the end";
  return out;
}

// For ASCII only: where char is signed, a byte from 0x80 up would turn into a negative Key. Rows
// with such bytes or named keys list their keys one by one.
std::vector<Key> bytes_of(const std::string& s) { return std::vector<Key>(s.begin(), s.end()); }

struct Case {
  const char* name;
  std::vector<int> input;
  std::vector<Key> keys;  // what the screens get, ending ESC of the end included
};

TEST(KeyDecoder, TurnsTerminalInputIntoKeys) {
  // In ESC [ 1 ; 5 A three parameter bytes precede the final A, so finish_sequence() gives 0 and
  // next_key() goes on to x. In ESC [ 1 0x0D the control byte is neither parameter nor final, so
  // it is put back and read as a key. In ESC ESC [ A the second ESC is put back and then starts
  // the arrow.
  const Case cases[] = {
      {"plain bytes", {'x', 'Q', 0x0D, '5', 0x83, 0x40}, {'x', 'Q', 0x0D, '5', 0x83, 0x40}},
      {"CSI arrows", {E, '[', 'A', E, '[', 'B', E, '[', 'C', E, '[', 'D'}, bytes_of("8264")},
      {"SS3 arrows", {E, 'O', 'A', E, 'O', 'B', E, 'O', 'C', E, 'O', 'D'}, bytes_of("8264")},
      {"arrow then key", {E, '[', 'B', 'q'}, bytes_of("2q")},
      {"lone ESC", {E, P, 'x'}, bytes_of("\x1bx")},
      {"ESC at the end", {'a', E}, bytes_of("a\x1b")},
      {"ESC then a key at once", {E, 'q'}, bytes_of("\x1bq")},
      {"two ESC", {E, E, P}, bytes_of("\x1b\x1b")},
      {"ESC before an arrow", {E, E, '[', 'A'}, bytes_of("\x1b" "8")},
      {"PgUp PgDn", {E, '[', '5', '~', E, '[', '6', '~', 'x'}, {kKeyPageUp, kKeyPageDown, 'x'}},
      {"Home End as ESC [1~ ESC [4~", {E, '[', '1', '~', E, '[', '4', '~'}, {kKeyHome, kKeyEnd}},
      {"Home End as ESC [H ESC [F", {E, '[', 'H', E, '[', 'F'}, {kKeyHome, kKeyEnd}},
      {"Home End as ESC [7~ ESC [8~", {E, '[', '7', '~', E, '[', '8', '~'}, {kKeyHome, kKeyEnd}},
      {"Home End as ESC O H ESC O F", {E, 'O', 'H', E, 'O', 'F'}, {kKeyHome, kKeyEnd}},
      {"Ctrl-Up swallowed", {E, '[', '1', ';', '5', 'A', 'x'}, bytes_of("x")},
      {"Ctrl-PgUp and Ctrl-Home swallowed", {E, '[', '5', ';', '5', '~', E, '[', '1', ';', '5', 'H', 'x'}, bytes_of("x")},
      {"Insert, Delete, F5 swallowed", {E, '[', '2', '~', E, '[', '3', '~', E, '[', '1', '5', '~', 'x'}, bytes_of("x")},
      {"SS3 digit and tilde swallowed", {E, 'O', '5', '~', 'x'}, bytes_of("x")},
      {"function keys swallowed", {E, 'O', 'P', E, '[', '1', '5', '~', E, '[', '2', '4', ';', '2', '~', 'x'}, bytes_of("x")},
      {"SS3 with modifier swallowed", {E, 'O', '5', 'A', 'x'}, bytes_of("x")},
      {"Linux console F1 swallowed", {E, '[', '[', 'A', 'x'}, bytes_of("x")},
      {"sequence cut by a pause", {E, '[', '1', P, 'x'}, bytes_of("x")},
      {"sequence broken by a control", {E, '[', '1', 0x0D}, bytes_of("\r")},
      {"sequence cut by the end", {E, '[', '1'}, bytes_of("\x1b")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.input, c.keys.size()), c.keys) << c.name;
  }
}

TEST(KeyDecoder, WakeGivesRedrawAfterTheSequenceItCameIn) {
  constexpr int W = ScriptedBytes::kWake;
  // A wake between keys is returned at once. Inside a sequence next_byte() only sets wake_pending_
  // and reads on, so ESC [ 6 ~ is finished as PgDn and the next call gives the redraw before q is
  // read. The flag is a single bool: several wakes within one sequence would give one redraw.
  const Case cases[] = {
      {"between keys", {'x', W, 'q'}, {'x', kKeyRedraw, 'q'}},
      {"two wakes, two redraws", {W, W}, {kKeyRedraw, kKeyRedraw}},
      {"inside a sequence", {E, '[', W, '6', '~', 'q'}, {kKeyPageDown, kKeyRedraw, 'q'}},
      {"after a lone ESC", {E, W, P, 'q'}, {0x1B, kKeyRedraw, 'q'}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.input, c.keys.size()), c.keys) << c.name;
}

TEST(KeyDecoder, PushedBackBytesComeFirstAndCanBeDiscarded) {
  ScriptedBytes bytes(std::string("b"));
  KeyDecoder keys(bytes);
  // Pushed back bytes are decoded like typed ones: all three make one arrow, and b is still
  // waiting in the source.
  keys.push_back("\x1b[A");
  EXPECT_EQ(keys.next_key(), '8');
  EXPECT_EQ(keys.next_key(), 'b');
  keys.push_back("zz");
  keys.discard_pending();
  // Both z are gone and the source has run out, so this ESC is the end of input.
  EXPECT_EQ(keys.next_key(), 0x1B);
}

// A fresh pipe for each test; the test writes to fds_[1] and the source reads from fds_[0].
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
    // Keeps TearDown() from closing the same descriptor number twice.
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(PipeInput, ArrowsLoneEscAndEndOfInput) {
  FdByteSource source(fds_[0]);
  KeyDecoder keys(source);
  // Two sequences in one write: the decoder must stop after the first and find the second still in
  // the source's buffer.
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
  // Answered from the decoder's own ended_, without asking the source again.
  EXPECT_EQ(keys.next_key(), 0x1B);
}

TEST_F(PipeInput, WakeDescriptorCutsTheWaitShort) {
  int wake[2];
  // The read end must not block: wait_readable() drains it until read() gives nothing more, which
  // on a blocking pipe would hang once it is empty.
  ASSERT_EQ(pipe2(wake, O_NONBLOCK), 0);
  FdByteSource source(fds_[0]);
  source.set_wake_fd(wake[0]);
  unsigned char b = 0;
  ASSERT_EQ(write(wake[1], "ww", 2), 2);
  EXPECT_EQ(source.read_byte(b, -1), ByteSource::Status::wake);
  // Both bytes were taken: the next wait is an ordinary one.
  EXPECT_EQ(source.read_byte(b, 10), ByteSource::Status::timeout);
  send("k");
  ASSERT_EQ(source.read_byte(b, -1), ByteSource::Status::byte);
  EXPECT_EQ(b, 'k');
  close(wake[0]);
  close(wake[1]);
}

TEST_F(PipeInput, TimeoutAndBufferedBytes) {
  FdByteSource source(fds_[0]);
  unsigned char b = 0;
  EXPECT_EQ(source.read_byte(b, 10), ByteSource::Status::timeout);
  send("ab");
  ASSERT_EQ(source.read_byte(b, 10), ByteSource::Status::byte);
  EXPECT_EQ(b, 'a');
  // The first read took both bytes from the pipe, so b exists only in the buffer; once dropped,
  // nothing is left to read and the wait times out.
  source.discard_buffered();
  EXPECT_EQ(source.read_byte(b, 10), ByteSource::Status::timeout);
}

}  // namespace
}  // namespace zev
