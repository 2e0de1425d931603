/*
 * Tests the report parser on plain strings and the whole probe against scripted answers, with a
 * pipe as the output so that the exact bytes written can be compared.
 */
#include "platform/terminal_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/scripted_bytes.h"

namespace zev {
namespace {

TEST(CursorReport, FoundAndTakenOut) {
  struct Case {
    std::string bytes;
    unsigned column;
    std::string left;
  };
  // Where a report lacks its row, column or final R, the string must come back unchanged.
  const Case cases[] = {
      {"\x1b[5;3R", 3, ""},
      {"ab\x1b[12;2Rcd", 2, "abcd"},
      {"\x1b[A\x1b[1;40R", 40, "\x1b[A"},
      {"\x1b[;3R", 0, "\x1b[;3R"},
      {"\x1b[5;R", 0, "\x1b[5;R"},
      {"\x1b[5;3", 0, "\x1b[5;3"},
      {"x", 0, "x"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(take_cursor_report(bytes), c.column);
    EXPECT_EQ(bytes, c.left);
  }
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(out_), 0);
    // Lets written() return an empty string instead of blocking when the pipe holds nothing.
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(out_[0]);
    close(out_[1]);
  }
  std::string written() {
    char buf[256];
    ssize_t n = read(out_[0], buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }
  int out_[2] = {-1, -1};
};

TEST_F(Probe, ReadsTheWidthAndKeepsTypeahead) {
  // The report names column 3, so the width is 2; k came before it and becomes typeahead, while z
  // stays unread because reading stops at R.
  ScriptedBytes terminal(std::string("k\x1b[7;3Rz"));
  std::string typeahead;
  EXPECT_EQ(probe_ambiguous_width(out_[1], terminal, 200, typeahead), 2);
  EXPECT_EQ(typeahead, "k");
  EXPECT_EQ(terminal.left(), 1u);  // the key after the answer is not touched
  EXPECT_EQ(written(), "\r\xe2\x80\xbb\x1b[6n\r\x1b[K");

  ScriptedBytes narrow(std::string("\x1b[1;2R"));
  EXPECT_EQ(probe_ambiguous_width(out_[1], narrow, 200, typeahead), 1);
}

TEST_F(Probe, NoAnswerGivesZero) {
  // The pause ends the probe, so a is handed back and b is never reached.
  ScriptedBytes silent(std::vector<int>{'a', ScriptedBytes::kPause, 'b'});
  std::string typeahead;
  EXPECT_EQ(probe_ambiguous_width(out_[1], silent, 200, typeahead), 0);
  EXPECT_EQ(typeahead, "a");
  // Column 9 is a well-formed report but fits neither width.
  ScriptedBytes odd(std::string("\x1b[1;9R"));
  EXPECT_EQ(probe_ambiguous_width(out_[1], odd, 200, typeahead), 0);
}

}  // namespace
}  // namespace zev
