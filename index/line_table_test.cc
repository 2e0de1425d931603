#include "index/line_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "index/display_line_reader.h"
#include "platform/sjis_texts.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// The text with room for the table's 64-byte loads behind it.
struct Stretch {
  explicit Stretch(const std::string& text) : bytes(text + std::string(128, '\0')), size(text.size()) {}
  std::string bytes;
  size_t size;
};

LineTable table_of(const std::string& text, bool starts_line = true) {
  Stretch s(text);
  LineTable table;
  build_line_table(s.bytes.data(), s.size, starts_line, table);
  return table;
}

// What the display-line reader makes of one line read on its own: its count
// and the length of its last display line.
struct Counted {
  int32_t count;
  uint16_t last_length;
};

Counted count_with_reader(const std::string& line, uint16_t previous_length) {
  testing::TempDir dir;
  testing::write_file(dir.file("line"), line);
  TextReader reader;
  EXPECT_TRUE(reader.open(dir.file("line")));
  DisplayLineState state;
  state.previous_length = previous_length;
  DisplayLine display;
  while (read_display_line(reader, state, display) == ReadStatus::ok) {
  }
  return {state.count, state.previous_length};
}

// Lines of every length near the 80-byte cut, with lead bytes and second
// bytes in the lead range placed across it, in both line-end forms.
std::vector<std::string> awkward_lines() {
  std::vector<std::string> lines = {"", "a", "=== <1> c, I(H) x, 1", "=== ", "---", "---x", " -> <5>", " => <6>",
                                    "... <7>", std::string(sjis::kSubjectLabel) + "s", std::string(sjis::kModerator),
                                    std::string(sjis::kDeletedByAuthor), std::string(78, 'x'),
                                    std::string(79, 'x'), std::string(80, 'x'), std::string(81, 'x'),
                                    std::string(159, 'x'), std::string(160, 'x'), std::string(254, 'y'),
                                    std::string(255, 'y'), "=== <" + std::string(300, 'z')};
  // Runs of lead-range bytes of many lengths that end at the first cut.
  for (const size_t run : {15, 16, 17, 31, 32, 33, 64, 79, 80}) {
    lines.push_back(std::string(80 - run, 'a') + std::string(run, '\x82') + std::string(50, 'b'));
  }
  std::mt19937 random(4);
  const unsigned char kinds[] = {'a', 0x82, 0xA0, 0x9F, 0xE0, 0x40};
  for (int i = 0; i < 300; ++i) {
    std::string s(60 + random() % 200, 'a');
    for (char& c : s) c = static_cast<char>(kinds[random() % std::size(kinds)]);
    lines.push_back(s);
  }
  return lines;
}

TEST(LineTableTest, EachLineCountsAsTheDisplayLineReaderCountsIt) {
  for (const std::string& end : {std::string("\r\n"), std::string("\n")}) {
    std::string text;
    const std::vector<std::string> lines = awkward_lines();
    for (const std::string& l : lines) text += l + end;
    const LineTable table = table_of(text);
    ASSERT_EQ(table.first, 0u);
    ASSERT_EQ(table.lines.size(), lines.size());
    uint32_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i) + " of " + std::to_string(lines[i].size()) + " bytes");
      const LineEntry& e = table.lines[i];
      at += static_cast<uint32_t>(lines[i].size() + end.size());
      ASSERT_EQ(e.end, at);
      ASSERT_EQ(e.flags & kLineOdd, 0);
      const Counted want = count_with_reader(lines[i] + end, 0);
      EXPECT_EQ(e.display_lines, want.count);
      EXPECT_EQ(e.last_length, want.last_length);
      EXPECT_EQ((e.flags & kLineEmpty) != 0, lines[i].empty());
      const bool looked = lines[i].size() + 1 > 255 || lines[i].starts_with("=== <");
      EXPECT_EQ((e.flags & kLineLooked) != 0, looked);
      // Idle: one piece that none of the header part's rows takes.
      const std::string& l = lines[i];
      const bool taken = l == "---" || l.starts_with(" -> <") || l.starts_with(" => <") || l.starts_with("... <") ||
                         l.starts_with(sjis::kSubjectLabel) || l.starts_with("\x81\xa6");
      EXPECT_EQ((e.flags & kLineIdle) != 0, l.size() + 1 <= 255 && !taken);
      EXPECT_EQ((e.flags & kLineSeparator) != 0, l == "---");
    }
  }
}

TEST(LineTableTest, AnEmptyLineAfterOneOf80CountsForNothing) {
  // The table leaves that to its reader; the reader's rule agrees.
  EXPECT_EQ(count_with_reader("\r\n", 80).count, 0);
  EXPECT_EQ(count_with_reader("\r\n", 79).count, 1);
  const LineTable table = table_of(std::string(79, 'x') + "\r\n\r\n");
  ASSERT_EQ(table.lines.size(), 2u);
  EXPECT_EQ(table.lines[0].last_length, 80);
  EXPECT_EQ(table.lines[1].flags & kLineEmpty, kLineEmpty);
}

TEST(LineTableTest, OddLinesAreMarkedForTheBytePath) {
  const LineTable table = table_of("plain\r\nlone\rcr\r\nend \x1A here\r\ncr cr\r\r\nlast\r\n");
  ASSERT_EQ(table.lines.size(), 5u);
  const uint8_t odd = kLineOdd | kLineLooked;
  EXPECT_EQ(table.lines[0].flags & odd, 0);
  EXPECT_EQ(table.lines[1].flags, odd);
  EXPECT_EQ(table.lines[2].flags, odd);
  EXPECT_EQ(table.lines[3].flags, odd);
  EXPECT_EQ(table.lines[4].flags & odd, 0);
  EXPECT_EQ(table.lines[4].end, 42u);
}

TEST(LineTableTest, OnlyLinesWholeInTheStretchAreListed) {
  struct Case {
    std::string text;
    bool starts_line;
    uint32_t first;
    std::vector<uint32_t> ends;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\nef", true, 0, {4, 8}},  // the last line runs on
      {"ab\r\ncd\r", true, 0, {4}},         // its CR here, its LF in the next stretch
      {"ab\r\ncd\r\n", false, 4, {8}},      // the first line began in the stretch before
      {"\ncd\r\n", false, 1, {5}},          // the LF that ends the line before
      {"no line end", false, 11, {}},
      {"", true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LineTable table = table_of(c.text, c.starts_line);
    EXPECT_EQ(table.first, c.first);
    std::vector<uint32_t> ends;
    for (const LineEntry& e : table.lines) ends.push_back(e.end);
    EXPECT_EQ(ends, c.ends);
  }
}

TEST(LineTableTest, ATableHoldsABoundedNumberOfLines) {
  const LineTable table = table_of(std::string(kMaxTableLines + 10, '\n'));
  EXPECT_EQ(table.lines.size(), kMaxTableLines);
  EXPECT_EQ(table.lines.back().end, kMaxTableLines);
}

}  // namespace
}  // namespace zev
