#include "index/display_line_reader.h"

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

}  // namespace
}  // namespace zev
