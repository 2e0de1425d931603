#include "index/display_line_reader.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/scan_test_support.h"
#include "platform/shift_jis.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

using testing::write_file;

const std::string kNote(sjis::kNoteMark);  // one double-byte character

struct Read {
  std::string bytes;
  bool counts;
};

class DisplayLineReaderTest : public testing::InTempDir {
 protected:
  // Every display line of the body, until the reader reports the end.
  std::vector<Read> read_all(const std::string& body, DisplayLineState& state) {
    write_file("body.txt", body);
    EXPECT_TRUE(log.open("body.txt"));
    std::vector<Read> out;
    DisplayLine line;
    while (read_display_line(log, state, line) == ReadStatus::ok) {
      EXPECT_EQ(line.bytes[line.length], '\0');
      out.push_back({std::string(line.bytes, line.length), line.counts});
    }
    EXPECT_EQ(line.length, 0u);
    return out;
  }
  TextReader log;
};

TEST_F(DisplayLineReaderTest, CountsDisplayLinesAtTheEightyByteBoundary) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<Read> lines;
  };
  const std::string a79(79, 'a');
  const Case cases[] = {
      {"79 bytes and an empty line: the empty line is passed over", a79 + "\n\nz\n",
       {{a79 + "\n", true}, {"\n", false}, {"z\n", true}}},
      {"80 bytes: its line end does not count", a79 + "b\nz\n", {{a79 + "b", true}, {"\n", false}, {"z\n", true}}},
      {"81 bytes: two display lines", a79 + "bc\n", {{a79 + "b", true}, {"c\n", true}}},
      {"lead byte at byte 80 moves into the next line", a79 + kNote + "c\n",
       {{a79, true}, {kNote + "c\n", true}}},
      {"trail byte at byte 80 stays", std::string(78, 'a') + kNote + "c\n",
       {{std::string(78, 'a') + kNote, true}, {"c\n", true}}},
      {"carried byte alone at the end", a79 + kNote.substr(0, 1), {{a79, true}, {kNote.substr(0, 1), false}}},
      {"CR bytes are no part of a line", "ab\r\n\r\ncd", {{"ab\n", true}, {"\n", true}, {"cd", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayLineState state;
    std::vector<Read> got = read_all(c.body, state);
    ASSERT_EQ(got.size(), c.lines.size());
    int counted = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].bytes, c.lines[i].bytes) << i;
      EXPECT_EQ(got[i].counts, c.lines[i].counts) << i;
      counted += c.lines[i].counts ? 1 : 0;
    }
    EXPECT_EQ(state.count, counted);
  }
}

TEST_F(DisplayLineReaderTest, CarryMatchesAForwardScanOfTheLine) {
  // Runs of lead-range bytes of every parity before byte 80.
  const std::string lead_range = "\x81\x9f\xe0\xfc";
  for (size_t run = 0; run < 6; ++run) {
    std::string line(80 - run, 'a');
    for (size_t i = 0; i < run; ++i) line += lead_range[i % lead_range.size()];
    line += "\x40\n";
    DisplayLineState state;
    std::vector<Read> got = read_all(line, state);
    bool cut = ends_with_lead_byte(line.data(), 80);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].bytes.size(), cut ? 79u : 80u) << run;
  }
}

TEST_F(DisplayLineReaderTest, SkipStopsAtTheCountOrTheEnd) {
  write_file("body.txt", "1\n2\n3\nrest\n");
  ASSERT_TRUE(log.open("body.txt"));
  DisplayLineState state;
  skip_display_lines(log, state, 2);
  EXPECT_EQ(state.count, 2);
  char buf[16];
  size_t n = 0;
  ASSERT_EQ(log.read_line(buf, 15, n), ReadStatus::ok);
  EXPECT_EQ(std::string(buf, n), "3\n");
  skip_display_lines(log, state, 100);
  EXPECT_EQ(state.count, 3);
}

// Random bodies that crowd the shapes the display-line rule cares about:
// lengths around 79, 80, 81 and their multiples, lead-range bytes at any
// place (also as trail bytes), CR LF and LF line ends, lone CR bytes, empty
// lines, and now and then a 0x1A that ends the text.
std::string random_body(std::mt19937& rng, size_t lines) {
  const unsigned char kinds[] = {'a', ' ', 0x81, 0x9f, 0xe0, 0xfc, 0x40, 0x80, 0xa0};
  const size_t kLengths[] = {0, 1, 2, 77, 78, 79, 80, 81, 82, 158, 159, 160, 161, 239, 240, 241, 300};
  auto below = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::string body;
  for (size_t i = 0; i < lines; ++i) {
    size_t length = below(3) == 0 ? below(301) : kLengths[below(std::size(kLengths))];
    // Mostly text of one kind, often only of it after the first byte, so
    // long runs of lead-range bytes of either parity happen.
    unsigned char main = kinds[below(std::size(kinds))];
    bool mixed = below(3) != 0;
    for (size_t j = 0; j < length; ++j) {
      bool other = j == 0 || (mixed && below(4) == 0);
      body += static_cast<char>(other ? kinds[below(std::size(kinds))] : main);
      if (below(60) == 0) body += '\r';
    }
    if (below(400) == 0) body += '\x1a';
    body += below(5) == 0 ? "\n" : "\r\n";
  }
  return body;
}

void expect_same_state(const TextReader& got_log, const DisplayLineState& got, const TextReader& want_log,
                       const DisplayLineState& want) {
  EXPECT_EQ(got_log.tell(), want_log.tell());
  EXPECT_EQ(got.carry, want.carry);
  EXPECT_EQ(got.previous_length, want.previous_length);
  EXPECT_EQ(got.count, want.count);
}

TEST_F(DisplayLineReaderTest, SkipLeavesTheStateOfReadingLineByLine) {
  // Buffers of every small size put the buffer's end at every place of the
  // lines; the large one is the size the scanner uses.
  const size_t kBufferSizes[] = {1, 2, 3, 5, 16, 79, 80, 81, 82, 127, 161, 1000, 4500, 6000, kTextReaderBufferSize};
  std::mt19937 rng(20261220);
  for (int round = 0; round < 60; ++round) {
    write_file("body.txt", random_body(rng, round % 2 == 0 ? 40 : 200));
    for (size_t buffer_size : kBufferSizes) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", buffer " << buffer_size);
      TextReader want_log;  // read line by line
      TextReader got_log(buffer_size);
      ASSERT_TRUE(want_log.open("body.txt"));
      ASSERT_TRUE(got_log.open("body.txt"));
      DisplayLineState want;
      DisplayLineState got;
      DisplayLine want_line;
      DisplayLine got_line;
      for (int call = 0; call < 2000; ++call) {
        int32_t lines = want.count + static_cast<int32_t>(std::uniform_int_distribution<int>(-1, 6)(rng));
        bool more = true;
        while (want.count < lines && more) more = read_display_line(want_log, want, want_line) == ReadStatus::ok;
        skip_display_lines(got_log, got, lines);
        expect_same_state(got_log, got, want_log, want);
        // Reading goes on alike after a skip.
        ReadStatus want_status = read_display_line(want_log, want, want_line);
        ASSERT_EQ(read_display_line(got_log, got, got_line), want_status);
        EXPECT_EQ(std::string(got_line.bytes, got_line.length), std::string(want_line.bytes, want_line.length));
        expect_same_state(got_log, got, want_log, want);
        if (HasFailure()) return;
        if (want_status != ReadStatus::ok) break;
      }
    }
  }
}

TEST_F(DisplayLineReaderTest, SkipCarriesFromStatesSavedBetweenReads) {
  // A page restores a saved state and skips from there: a carried byte at
  // the front makes the next display line one byte shorter.
  write_file("body.txt", std::string(79, 'a') + "\n" + std::string(80, 'b') + "\n");
  ASSERT_TRUE(log.open("body.txt"));
  DisplayLineState state;
  state.carry = 0x81;
  skip_display_lines(log, state, 1);
  EXPECT_EQ(state.count, 1);
  EXPECT_EQ(state.previous_length, 80);  // the carry and 79 bytes; the line end is left
  EXPECT_EQ(log.tell(), 79u);
  skip_display_lines(log, state, 2);  // the leftover line end does not count
  EXPECT_EQ(state.count, 2);
  EXPECT_EQ(log.tell(), 160u);
  skip_display_lines(log, state, 3);  // nor does the last one; then the end
  EXPECT_EQ(state.count, 2);
  EXPECT_EQ(log.tell(), 161u);
}

}  // namespace
}  // namespace zev
