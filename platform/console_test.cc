/*
 * Checks the bytes a console sends for text, styles and cursor moves, and how it treats keys and
 * commands. One group of tests draws on a ScriptedConsole and compares its collected output
 * string, so no terminal is needed. The other opens a real console between two pipes, types into
 * one and reads what arrives at the other. There the output is buffered, so a test has to flush,
 * await a key or run a command before it looks for the bytes.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/scripted_console.h"
#include "platform/temp_dir_for_test.h"
#include "platform/terminal_console.h"

namespace zev {
namespace {

TEST(ConsoleText, ControlBytesOfUntrustedTextShowAsPlaceholders) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Literals are split after some hex escapes because an escape takes in every hex digit that
  // follows: "\x9b2" would be read as one number. The NUL is appended as its own string, since a
  // plain literal would end the text there.
  const Case cases[] = {
      {"plain \x83\x40 text\t\n", "plain \x83\x40 text\t\n"},
      {"a\x1b[2Jb", "a?[2Jb"},
      {"bell\x07 cr\r nul" + std::string(1, '\0') + " del\x7f", "bell? cr? nul? del?"},
      {"\x1b]0;title\x07", "?]0;title?"},
      {"\x9b" "2J is a trail-range byte, kept", "\x9b" "2J is a trail-range byte, kept"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.write_text(c.text);
    EXPECT_EQ(console.output, c.shown);
  }
}

TEST(ConsoleText, OwnSequencesReachTheTerminal) {
  ScriptedConsole console;
  console.set_style(TextStyle::reverse);
  console.move_to(12, 40);
  console.set_style(TextStyle::normal);
  EXPECT_EQ(console.output, "\x1b[7m\x1b[12;40H\x1b[m");
}

TEST(ConsoleText, EachDrawingCallWritesItsSequence) {
  struct Case {
    void (*draw)(Console&);
    std::string bytes;
  };
  // The colour styles send no reset first, so on a terminal they add to what is already set; only
  // normal clears it. header_band relies on this, adding its colour to reverse.
  const Case cases[] = {
      {[](Console& c) { c.clear_screen(); }, "\x1b[2J"},
      {[](Console& c) { c.move_to(1, 1); }, "\x1b[1;1H"},
      {[](Console& c) { c.move_to_line_start(); }, "\r"},
      {[](Console& c) { c.erase_to_line_end(); }, "\x1b[K"},
      {[](Console& c) { c.set_style(TextStyle::normal); }, "\x1b[m"},
      {[](Console& c) { c.set_style(TextStyle::reverse); }, "\x1b[7m"},
      {[](Console& c) { c.set_style(TextStyle::header_band); }, "\x1b[7m\x1b[42m"},
      {[](Console& c) { c.set_style(TextStyle::box_frame); }, "\x1b[31m"},
      {[](Console& c) { c.set_style(TextStyle::box_choice); }, "\x1b[33m"},
      {[](Console& c) { c.save_cursor(); }, "\x1b" "7"},
      {[](Console& c) { c.restore_cursor(); }, "\x1b" "8"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    c.draw(console);
    EXPECT_EQ(console.output, c.bytes);
  }
}

// On a screen of known size no row wraps and nothing lands below the
// bottom row; before the first move_to (banner, scan messages) text is
// written as is.
TEST(ConsoleText, RowsAreCutAtTheScreensEdges) {
  const std::string kanji = "\x8a\xbf";  // one double-byte character
  struct Case {
    const char* name;
    unsigned row, column;
    std::string text;
    std::string shown;
  };
  // The screen has 5 rows and 10 columns. From column 6, "abcd" takes columns 6 to 9 and the kanji
  // would need 10 and 11, so it is dropped, and so is the x after it, although x alone would fit.
  // In the tab case b stands in column 9, the next tab can only reach column 10, c fills that and
  // d is cut.
  const Case cases[] = {
      {"fits", 2, 1, "0123456789", "0123456789"},
      {"cut at the edge", 2, 5, "0123456789", "012345"},
      {"a character across the edge is left out", 2, 6, "abcd" + kanji + "x", "abcd"},
      {"a character that ends at the edge stays", 2, 5, "abcd" + kanji + "x", "abcd" + kanji},
      {"tab stops at the edge", 2, 1, "a\tb\tcd", "a\tb\tc"},
      {"below the bottom", 6, 1, "hidden", ""},
      {"line end moves down", 4, 9, "ab\ncd", "ab\ncd"},
      {"line end on the bottom row left out", 5, 1, "ab\ncd", "ab"},
      {"control bytes still neutralized", 2, 1, "a\x1b[2Jbcdefghij", "a?[2Jbcdef"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.set_size({5, 10});
    console.move_to(c.row, c.column);
    // Discards the sequence that move_to wrote, so that only the text is compared.
    console.take_output();
    console.write_text(c.text);
    EXPECT_EQ(console.output, c.shown) << c.name;
  }
  ScriptedConsole unplaced;
  unplaced.set_size({5, 10});
  unplaced.write_text("a banner longer than the screen\n\n\n\n\n\nscan");
  EXPECT_EQ(unplaced.output, "a banner longer than the screen\n\n\n\n\n\nscan");
}

TEST(ConsoleText, CursorKeptAcrossSaveAndRestore) {
  ScriptedConsole console;
  console.set_size({5, 10});
  console.move_to(1, 9);
  console.save_cursor();
  console.move_to(5, 1);
  // Leaves the tracked position at the end of the bottom row. Had restore_cursor brought back only
  // the terminal's cursor and not the tracked one, "abc" would be cut from the wrong place; from
  // column 9 exactly "ab" fits.
  console.write_text("0123456789xyz");
  console.restore_cursor();
  console.take_output();
  console.write_text("abc");
  EXPECT_EQ(console.output, "ab");
}

TEST(ConsoleText, AlternateScreenOnlyOnATerminal) {
  ScriptedConsole pipe;
  pipe.enter_alternate_screen();
  pipe.leave_alternate_screen();
  EXPECT_EQ(pipe.output, "");
  ScriptedConsole terminal;
  terminal.terminal = true;
  terminal.enter_alternate_screen();
  EXPECT_TRUE(terminal.alternate_screen);
  terminal.leave_alternate_screen();
  EXPECT_EQ(terminal.output, "\x1b[?1049h\x1b[?1049l");
}

// A console on pipes: what it writes is read back from the other end.
class PipeConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(in_), 0);
    ASSERT_EQ(pipe(out_), 0);
    // The test holds the write end open too, so a blocking read of the drained pipe would never
    // return.
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) close(fd);
  }
  // utf8 is 1 for translation to UTF-8, 0 for bytes as they are, and -1 to let the environment
  // decide.
  std::unique_ptr<Console> open(int utf8, int ambiguous_width = 1) {
    return open_console(ConsoleSetup{in_[0], out_[1], utf8, ambiguous_width});
  }
  // Takes the bytes out of the pipe, so each call gives only what came since the last one. An
  // empty pipe makes read fail at once, which ends the loop.
  std::string written() {
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(out_[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    return all;
  }
  void type(const std::string& keys) { ASSERT_EQ(write(in_[1], keys.data(), keys.size()), ssize_t(keys.size())); }

  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
};

TEST_F(PipeConsole, TranslatesTextButNotSequences) {
  auto console = open(1, 1);
  console->set_style(TextStyle::reverse);
  console->write_text("\x81\xa6\x1b" "x\x8a");
  console->move_to(2, 1);
  console->flush();
  // The two-byte mark is drawn one column wide here, so a space pads it to the two columns it
  // counts for. ESC in the text becomes "?", and so does the lead byte left alone at the end,
  // which must not swallow the first byte of the move_to sequence.
  EXPECT_EQ(written(), "\x1b[7m\xe2\x80\xbb ?x?\x1b[2;1H");
}

TEST_F(PipeConsole, APipeIsNoTerminal) { EXPECT_FALSE(open(0)->output_is_terminal()); }

TEST_F(PipeConsole, OtherLocalesGetTheBytesUnchanged) {
  auto console = open(0);
  console->write_text("\x81\xa6\x8a\xbf\xb1");
  console->flush();
  EXPECT_EQ(written(), "\x81\xa6\x8a\xbf\xb1");
}

TEST_F(PipeConsole, LocaleChoosesTranslation) {
  testing::ScopedEnv lc_all("LC_ALL", nullptr);
  testing::ScopedEnv zev_charset("ZEV_CHARSET", nullptr);
  struct Case {
    const char* locale;
    const char* charset;
    std::string shown;
  };
  const Case cases[] = {
      {"C", nullptr, "\x8a\xbf"},
      {"C.UTF-8", nullptr, "\xe6\xbc\xa2"},
      {"C.UTF-8", "sjis", "\x8a\xbf"},  // ZEV_CHARSET wins over the locale
  };
  for (const Case& c : cases) {
    // The variables have to be set before open, which is where this case's console gets its
    // charset. LC_ALL is used because it outranks LC_CTYPE and LANG.
    lc_all.set(c.locale);
    zev_charset.set(c.charset);
    auto console = open(-1);
    console->write_text("\x8a\xbf");
    console->flush();
    EXPECT_EQ(written(), c.shown) << c.locale << " " << (c.charset ? c.charset : "");
  }
}

TEST_F(PipeConsole, OutputIsHeldUntilAKeyIsAwaited) {
  auto console = open(0);
  console->write_text("page");
  EXPECT_EQ(written(), "");
  // The down arrow's three bytes come back as the single key '2', with q left for the next read.
  type("\x1b[Bq");
  close(in_[1]);
  // Keeps TearDown from closing this number again, which might belong to another descriptor by
  // then.
  in_[1] = -1;
  EXPECT_EQ(console->read_key(), '2');
  EXPECT_EQ(written(), "page");
  EXPECT_EQ(console->read_key(), 'q');
  EXPECT_EQ(console->read_key(), 0x1B);  // end of input
}

TEST_F(PipeConsole, CommandRunsAfterOutputIsFlushed) {
  char dir[] = "/tmp/zev-console-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string mark = std::string(dir) + "/ran";
  auto console = open(0);
  console->write_text("before");
  type("k");
  // The command's output goes to a file, so the pipe shows just the console's own text, and the
  // file proves that the command ran.
  console->run_command("echo yes > " + mark);
  EXPECT_EQ(written(), "before");
  std::ifstream in(mark);
  std::string line;
  EXPECT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "yes");
  // Keys from a pipe are scripted input, not stale terminal input: kept.
  EXPECT_EQ(console->read_key(), 'k');
  std::remove(mark.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace zev
