/*
 * Checks the exact bytes of a list line, and what the key loop draws on a scripted console. The
 * line cases call format_list_line directly; the browser cases write an index and a log, queue
 * keys, run the loop to its end and then read the frames, the output cut at the key reads. Where
 * the amount of drawing matters, a frame is compared byte for byte; elsewhere frames are fed in
 * order to a ScreenModel, whose text, reversed rows and cursor are compared. Expected rows come
 * from format_list_line itself, so the browser cases lean on the line cases for the layout.
 */
#include "ui/list_browser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sjis_texts.h"
#include "ui/ui_test_support.h"

namespace zev {
namespace {

using testing::FramedConsole;
using testing::make_record;
using testing::ScreenModel;

// Rows count from 1 on the terminal, so record 0 of a page is expected at row 1.
std::string at(unsigned row) { return "\x1b[" + std::to_string(row) + ";1H"; }
const std::string kReverse = "\x1b[7m";
const std::string kPlain = "\x1b[m";

// ---- the list line ----

std::string spaces(size_t n) { return std::string(n, ' '); }

// Takes the record by value, so the shared kPlainRecord keeps its own depth for the next case.
IndexRecord with_depth(IndexRecord r, int16_t depth) {
  r.depth = depth;
  return r;
}

// No depth is passed here, and the first line case expects this record to list as depth -1,
// without indentation.
const IndexRecord kPlainRecord = make_record(7, "conf", "handle", "subj");
// あいうえお漢字 = 14 bytes; "a" in front makes the 12-byte cut split か.
const std::string kKana = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x8a\xbf";
const std::string kFixed = "00007 conf       handle       ";  // 30 bytes: fields and their spaces

struct LineCase {
  const char* name;
  IndexRecord record;
  std::string expected;
};

// The worst case for the 80-byte cut: the deepest indentation, a six-byte number and a conference
// without a terminator, so that only the field's width can end the copy.
IndexRecord full_fields() {
  IndexRecord r = make_record(-42, "", "", "", 25);
  std::memset(r.conference, 'C', sizeof r.conference);  // no NUL anywhere in the field
  // The two letters put the character boundaries at even offsets: ten bytes are "hh" and four
  // whole characters, and an eleventh would be half of the fifth.
  set_text_field(r.author_handle, sizeof r.author_handle, ("hh" + kKana).data(), 16);
  return r;
}

// For depths d from -2 to 23 the cases expect 2d + 1 leading spaces (none below depth 0) and a
// subject 46 - 2d bytes wide. Depth 3 gives 7 + 30 + 40 = 77 bytes, depth -2 gives 0 + 30 + 50 =
// 80. Beyond that the 80-byte limit decides: at depth 25 the 51 spaces leave 29 bytes, so the last
// space of kFixed is dropped.
TEST(FormatListLine, IndentationWidthsAndCuts) {
  const std::string subject79(79, 'S');
  const LineCase cases[] = {
      {"depth -1: no indentation, 48 bytes of subject", kPlainRecord, kFixed + "subj" + spaces(44)},
      {"depth 0: one space, 46 bytes", with_depth(kPlainRecord, 0), " " + kFixed + "subj" + spaces(42)},
      {"depth 3: seven spaces, 40 bytes, long subject cut",
       make_record(7, "conf", "handle", subject79, 3), spaces(7) + kFixed + std::string(40, 'S')},
      {"depth 23: 47 spaces, no subject", with_depth(kPlainRecord, 23), spaces(47) + kFixed},
      {"depth 24: cut at 80 columns", with_depth(kPlainRecord, 24), spaces(49) + kFixed + " "},
      {"depth 25: indentation stops at 51", with_depth(kPlainRecord, 25), spaces(51) + kFixed.substr(0, 29)},
      {"depth 300: indentation stays at 51", with_depth(kPlainRecord, 300), spaces(51) + kFixed.substr(0, 29)},
      {"depth -2: 50 bytes of subject fill 80", make_record(7, "conf", "handle", subject79, -2),
       kFixed + std::string(50, 'S')},
      {"depth -9: subject cut at the 80th column", make_record(7, "conf", "handle", subject79, -9),
       kFixed + std::string(50, 'S')},
      {"depth -32768", with_depth(kPlainRecord, -32768), kFixed + "subj" + spaces(46)},
      {"numbers print with five digits and a sign", make_record(-42, "c", "h", "s"),
       "-00042 c          h            s" + spaces(47)},
      {"largest number", make_record(32767, "c", "h", "s"), "32767 c          h            s" + spaces(47)},
      {"smallest number", make_record(-32768, "c", "h", "s"), "-32768 c          h            s" + spaces(47)},
      {"long conference cut to 10, handle split by the byte cut", make_record(7, "ABCDEFGHIJKL", "a" + kKana, "%s%d"),
       "00007 ABCDEFGHIJ a" + kKana.substr(0, 11) + " %s%d" + spaces(44)},
      {"Japanese subject cut by bytes", make_record(7, "conf", "handle", kKana + kKana + kKana + kKana, 3),
       spaces(7) + kFixed + (kKana + kKana + kKana).substr(0, 40)},
      // 51 + "-00042" + 10 + 2 spaces = 69: 11 bytes are left, and the 11th
      // would be the first byte of お, so the handle shows 10 bytes.
      {"80-column cut on a character boundary", full_fields(),
       spaces(51) + "-00042 CCCCCCCCCC hh" + kKana.substr(0, 8) + " "},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = format_list_line(c.record);
    EXPECT_EQ(line, c.expected);
    EXPECT_LE(line.size(), kListLineMaxBytes);
  }
  // 30 fixed bytes and 48 of subject. At depth 22 below it is 45 + 30 + 2 = 77, so the length is
  // not constant even while nothing is cut.
  EXPECT_EQ(format_list_line(kPlainRecord).size(), 78u);
  EXPECT_EQ(format_list_line(with_depth(kPlainRecord, 22)).size(), 77u);
}

// ---- the browser ----

IndexRecord numbered(uint32_t i) {
  // The number field has 16 bits, so large indexes wrap: 69999 becomes 4463. The subject keeps the
  // whole index, which still tells such rows apart.
  IndexRecord r = make_record(static_cast<int16_t>(i), "conf", "handle", "r" + std::to_string(i));
  // Agrees with the single body line of the log entry that the fixture writes.
  r.lines = 1;
  return r;
}

// Fixture that writes the files under relative names and runs the browser to its end before a test
// looks at anything. It owns the console of the latest run: a reference returned by run() dies
// with the next run, so results needed later have to be copied first.
class ListBrowserTest : public testing::InTempDir {
 protected:
  // Writes n records (record i numbered i, subject "r<i>") and a log with one
  // entry that every record points at, then runs the browser on keys.
  FramedConsole& run(uint32_t n, uint16_t vsize, const std::string& keys) {
    // n must be at least 1, because the bounds are built from n - 1 in unsigned arithmetic. The
    // empty index has a test of its own that calls the browser directly.
    std::vector<IndexRecord> records;
    for (uint32_t i = 0; i < n; ++i) records.push_back(numbered(i));
    testing::write_index(records);
    testing::write_log("test.log", "=== <1> conf, ID0001(handle) 1\n\x95\x57\x91\xe8: s\n---\nbody\n");
    return run_on_files(n, vsize, keys);
  }
  FramedConsole& run_on_files(uint32_t n, uint16_t vsize, const std::string& keys) {
    settings_.vsize = vsize;
    console_ = std::make_unique<FramedConsole>(keys);
    // Both bounds are zero-based: 46 records on pages of 23 give last record 45 and last page 1,
    // while 47 records would give 46 and 2.
    run_list_browser("test.log", settings_, ListBounds{n - 1, (n - 1) / vsize}, *console_);
    return *console_;
  }
  Settings settings_;
  std::unique_ptr<FramedConsole> console_;
};

// Pins down how little a move draws: the old line again in plain, the new one in reverse, then the
// cursor to the top left. A move that is stopped at either end sends just that last cursor jump.
// The x after q is there to stay unread, which shows that q ended the loop.
TEST_F(ListBrowserTest, StartAndMovesWithinAPageWriteExactlyTheLinesConcerned) {
  FramedConsole& c = run(3, 23, "xeexxxqx");
  const std::string l0 = format_list_line(numbered(0));
  const std::string l1 = format_list_line(numbered(1));
  const std::string l2 = format_list_line(numbered(2));
  const std::vector<std::string> expected = {
      "\x1b[2J" + at(1) + l0 + at(2) + l1 + at(3) + l2 + at(1) + kReverse + l0 + kPlain,  // start
      at(1) + kPlain + l0 + at(2) + kReverse + l1 + kPlain + at(1),                      // x
      at(2) + kPlain + l1 + at(1) + kReverse + l0 + kPlain + at(1),                      // e
      at(1),                                                                              // e on the first
      at(1) + kPlain + l0 + at(2) + kReverse + l1 + kPlain + at(1),                      // x
      at(2) + kPlain + l1 + at(3) + kReverse + l2 + kPlain + at(1),                      // x
      at(1),                                                                              // x on the last
      "",                                                                                 // q
  };
  EXPECT_EQ(c.all_frames(), expected);
  EXPECT_EQ(c.keys_left(), 1u) << "q must end the browser";
  EXPECT_EQ(c.flushes, 0) << "the console flushes once per key, when it waits";
}

struct MoveCase {
  const char* name;
  uint32_t records;
  uint16_t vsize;
  std::string keys;
  unsigned cursor_row;     // highlighted row at the end
  uint32_t cursor_record;  // record on it
  uint32_t first_record;   // record on row 1
  unsigned rows_filled;    // rows that show a record
  const char* last_frame;  // exact bytes the last key drew; nullptr: not checked
};

std::string times(int n, const std::string& keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// In terms of records, d adds vsize and s subtracts it, keeping the row, and a target past the end
// is pulled back to the last record. From record 19 of 40, d aims at 42 and lands on 39, which is
// row 39 - 23 + 1 = 17 of page 1. The digits 2, 8, 6 and 4 act as x, e, d and s: "22228624" visits
// records 1, 2, 3, 4, 3, 26, 27 and 4.
TEST_F(ListBrowserTest, MoveAndPageKeys) {
  const MoveCase cases[] = {
      {"fewer records than vsize: d does nothing", 5, 23, "d", 1, 0, 0, 5, ""},
      {"fewer records than vsize: s does nothing", 5, 23, "s", 1, 0, 0, 5, ""},
      {"x stops on the last record", 5, 23, times(7, "x"), 5, 4, 0, 5, "\x1b[1;1H"},
      {"e stops on the first record", 5, 23, "xxeee", 1, 0, 0, 5, "\x1b[1;1H"},
      {"a key not in the table", 5, 23, "z", 1, 0, 0, 5, ""},
      {"exact multiple: d reaches page 1", 46, 23, "d", 1, 23, 23, 23, nullptr},
      {"exact multiple: d on the last page", 46, 23, "dd", 1, 23, 23, 23, ""},
      {"d from row 20 with 40 records", 40, 23, times(19, "x") + "d", 17, 39, 23, 17, nullptr},
      {"d from row 5 with 100 records", 100, 23, "xxxxd", 5, 27, 23, 23, nullptr},
      {"then s", 100, 23, "xxxxds", 5, 4, 0, 23, nullptr},
      {"s on page 0 does nothing", 100, 23, "s", 1, 0, 0, 23, ""},
      {"x on the bottom row opens the next page", 30, 23, times(23, "x"), 1, 23, 23, 7, nullptr},
      {"e on row 1 of a later page", 30, 23, times(23, "x") + "e", 23, 22, 0, 23, nullptr},
      {"upper-case keys", 100, 23, "XXXXDS", 5, 4, 0, 23, nullptr},
      {"upper-case E", 100, 23, "XXE", 2, 1, 0, 23, nullptr},
      {"keypad digits", 100, 23, "22228624", 5, 4, 0, 23, nullptr},
      {"page height 1", 3, 1, "xx", 1, 2, 2, 1, nullptr},
      {"page height 1: d and s", 3, 1, "dds", 1, 1, 1, 1, nullptr},
  };
  for (const MoveCase& k : cases) {
    SCOPED_TRACE(k.name);
    FramedConsole& c = run(k.records, k.vsize, k.keys);
    std::vector<std::string> frames = c.all_frames();
    // The start page is frame 0 and the key at index i draws frame i + 1. The keys hold no q, so
    // the end of the input adds one more frame.
    ASSERT_EQ(frames.size(), k.keys.size() + 2) << "one frame per key, then the quit";
    // An empty string is a real expectation, that the key drew nothing; a null pointer is what
    // skips the check.
    if (k.last_frame) {
      EXPECT_EQ(frames[k.keys.size()], k.last_frame);
    }
    ScreenModel screen;
    // A move repaints two rows at most, so the final screen exists only as the sum of the frames,
    // fed in order.
    for (const std::string& f : frames) screen.feed(f);
    EXPECT_EQ(screen.reverse_rows(), std::vector<unsigned>{k.cursor_row});
    EXPECT_TRUE(screen.all_reverse(k.cursor_row));
    EXPECT_EQ(screen.text(k.cursor_row), format_list_line(numbered(k.cursor_record)));
    EXPECT_EQ(screen.text(1), format_list_line(numbered(k.first_record)));
    // This pair finds the end of the page: the last filled row has text and the one below it has
    // none, so rows left over from a fuller page would show up here.
    EXPECT_FALSE(screen.text(k.rows_filled).empty());
    EXPECT_TRUE(screen.text(k.rows_filled + 1).empty());
    // Setting bit 0x20 lowers an ASCII letter and leaves the digits alone, as 0x30 to 0x39 already
    // have it: 'X' (0x58) becomes 'x' (0x78), '2' stays '2'.
    const char last = static_cast<char>(k.keys.back() | 0x20);
    // Line moves park the cursor at the top left, even when they turn the page. After the other
    // keys it stands where drawing the highlighted line ended, one column past its last byte:
    // column 79 for these 78-byte lines.
    if (last == 'x' || last == 'e' || last == '2' || last == '8') {
      EXPECT_EQ(screen.cursor_row(), 1u);
      EXPECT_EQ(screen.cursor_column(), 1u);
    } else {
      EXPECT_EQ(screen.cursor_row(), k.cursor_row);
      EXPECT_EQ(screen.cursor_column(), format_list_line(numbered(k.cursor_record)).size() + 1);
    }
  }
}

// The viewer's numbers of the entries it showed, in order.
std::vector<int> entries_viewed(const std::vector<std::string>& frames) {
  std::vector<int> out;
  for (const std::string& f : frames) {
    // Looks for an entry header, which list rows do not contain, so list frames add nothing. The
    // offset 5 skips the marker itself and atoi stops at the closing bracket.
    size_t p = f.find("=== <");
    if (p != std::string::npos) out.push_back(std::atoi(f.c_str() + p + 5));
  }
  return out;
}

// The first number in viewed is the entry that was opened, and each step key adds one. The other
// fields describe the list after the viewer is left.
struct StepCase {
  const char* name;
  std::string keys;  // the viewer's ESC that ends them is added
  std::vector<int> viewed;
  unsigned cursor_row;
  uint32_t cursor_record;
  uint32_t first_record;
};

// The log's only header says <1>, yet the viewer is expected to show 22 or 23, so these numbers
// come from the index record. On return the list cursor sits on the entry viewed last, on whatever
// page holds it: record 29 is on page 1, row 29 - 23 + 1 = 7. A step beyond either end shows the
// same entry again and so repeats its number.
TEST_F(ListBrowserTest, ViewerStepsBetweenEntries) {
  const StepCase cases[] = {
      {"next from the bottom row, then back: the following page", times(22, "x") + "\rd", {22, 23}, 1, 23, 23},
      {"previous from row 1 of page 1", times(23, "x") + "\rs", {23, 22}, 23, 22, 0},
      {"next on the last record shows it again", times(29, "x") + "\rd", {29, 29}, 7, 29, 23},
      {"previous on the first record shows it again", "\rs", {0, 0}, 1, 0, 0},
      {"several steps; 5 opens too", "5ddds6", {0, 1, 2, 3, 2, 3}, 4, 3, 0},
      {"upper-case steps", "\rDDS", {0, 1, 2, 1}, 2, 1, 0},
  };
  for (const StepCase& k : cases) {
    SCOPED_TRACE(k.name);
    // ESC leaves the viewer and q then leaves the list. Both must be used up, which the check of
    // keys_left at the end confirms.
    FramedConsole& c = run(30, 23, k.keys + "\x1b" + "q");
    std::vector<std::string> frames = c.all_frames();
    EXPECT_EQ(entries_viewed(frames), k.viewed);
    // The list comes back whole: the last frame with a clear screen is the list.
    size_t last_clear = 0;
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i].find("\x1b[2J") != std::string::npos) last_clear = i;
    ScreenModel screen;
    // Only this one frame is fed to a blank model, so a list that relied on rows drawn before the
    // viewer opened would fail here.
    screen.feed(frames[last_clear]);
    EXPECT_EQ(screen.reverse_rows(), std::vector<unsigned>{k.cursor_row});
    EXPECT_EQ(screen.text(k.cursor_row), format_list_line(numbered(k.cursor_record)));
    EXPECT_EQ(screen.text(1), format_list_line(numbered(k.first_record)));
    EXPECT_EQ(screen.cursor_row(), k.cursor_row) << "rests behind the highlighted line";
    EXPECT_EQ(c.keys_left(), 0u);
  }
}

// Positions above 65535 must not be cut to 16 bits. The d keys keep row 1 and reach record 3043 *
// 23 = 69989; ten x then lead to the last record, 69999, and the remaining two x and the final d
// have nowhere to go.
TEST_F(ListBrowserTest, PagesThroughMoreThan65536Records) {
  const uint32_t n = 70000;
  const uint16_t vsize = 23;
  const uint32_t last_page = (n - 1) / vsize;  // 3043
  std::string keys = times(static_cast<int>(last_page), "d") + times(12, "x") + "d";
  FramedConsole& c = run(n, vsize, keys);
  std::vector<std::string> frames = c.all_frames();
  size_t last_page_drawn = 0;
  // rfind with position 0 is a "starts with" test. While each d draws one page, the frame's index
  // equals the page's number, so the last match must be last_page.
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].rfind("\x1b[2J", 0) == 0) last_page_drawn = i;
  EXPECT_EQ(last_page_drawn, last_page) << "one page drawn per d, none after the last page";
  ScreenModel screen;
  for (size_t i = last_page_drawn; i < frames.size(); ++i) screen.feed(frames[i]);
  const unsigned row = n - 1 - last_page * vsize + 1;  // 11
  EXPECT_EQ(screen.reverse_rows(), std::vector<unsigned>{row});
  EXPECT_EQ(screen.text(row), format_list_line(numbered(n - 1)));
  EXPECT_EQ(screen.text(1), format_list_line(numbered(last_page * vsize)));
  EXPECT_TRUE(screen.text(row + 1).empty());
}

// The first call finds neither file, the second has an index but no log. Both share one console,
// so its single empty frame and unread key at the end cover the two calls together.
TEST_F(ListBrowserTest, MissingFilesReturnAtOnceWithoutDrawing) {
  FramedConsole c("x");
  Settings settings;
  run_list_browser("test.log", settings, ListBounds{}, c);  // no zev_temp.idx
  EXPECT_EQ(c.all_frames(), std::vector<std::string>{""});
  testing::write_index({numbered(0)});
  run_list_browser("no-such.log", settings, ListBounds{}, c);
  EXPECT_EQ(c.all_frames(), std::vector<std::string>{""});
  EXPECT_EQ(c.keys_left(), 1u);
}

// The screen is cleared before the first record is read, and that failed read ends the browser
// without waiting for a key.
TEST_F(ListBrowserTest, EmptyIndexDrawsAnEmptyPageAndReturns) {
  testing::write_index({});
  testing::write_log("test.log", "");
  FramedConsole c("x");
  Settings settings;
  run_list_browser("test.log", settings, ListBounds{}, c);
  EXPECT_EQ(c.all_frames(), std::vector<std::string>{"\x1b[2J"});
  EXPECT_EQ(c.keys_left(), 1u);
}

// ---- on a terminal of known size: status line, more keys, help, resize ----

// The output without the status lines: everything from each ESC 7 to its ESC 8.
std::string without_status_lines(std::string out) {
  // The escape is written as two literals because a hex escape would swallow the digit that
  // follows. The count runs from the ESC 7 to just behind its ESC 8: with p = 10 and the ESC 8 at
  // 30, 22 bytes go. Each ESC 7 needs its ESC 8.
  for (size_t p; (p = out.find("\x1b" "7")) != std::string::npos;) {
    out.erase(p, out.find("\x1b" "8", p) + 2 - p);
  }
  return out;
}

// Fixture for a console that is a terminal with a size. The order is fixed: console(size) first,
// then the keys, then browse(), which runs to the end and returns the screen by value, so that it
// outlives the next console().
class ListOnTerminal : public ListBrowserTest {
 protected:
  // n records on a screen of size; the keys are pushed onto console() first.
  FramedConsole& console(ScreenSize size) {
    console_ = std::make_unique<FramedConsole>();
    console_->set_size(size);
    console_->terminal = true;
    return *console_;
  }
  testing::ScreenModel browse(uint32_t n, uint16_t vsize, bool vsize_auto = false) {
    std::vector<IndexRecord> records;
    for (uint32_t i = 0; i < n; ++i) records.push_back(numbered(i));
    testing::write_index(records);
    testing::write_log("test.log", "=== <1> conf, ID0001(handle) 1\n\x95\x57\x91\xe8: s\n---\nbody\n");
    settings_.vsize = vsize;
    settings_.vsize_auto = vsize_auto;
    // The bounds are computed for the given vsize even with vsize_auto, where the page height
    // follows the screen instead: 25 rows make pages of 24, not 23.
    run_list_browser("test.log", settings_, ListBounds{n - 1, (n - 1) / vsize}, *console_);
    return console_->screen();
  }
  std::string bytes() {
    std::string all;
    // Joining the frames drops the cuts between them. Call this before the next console() or
    // run(), which replace the console it reads.
    for (const std::string& f : console_->all_frames()) all += f;
    return all;
  }
};

// At 80 x 25 with the default page the Part's rows keep every byte: the
// status line on row 24 is all that is added, and the alternate screen.
TEST_F(ListOnTerminal, StatusLineIsAllThatIsAddedAt80x25) {
  // Moves down, over the page boundary and back: records 1, 2, 25, 26, 3, 2, 1. ESC ends the
  // browser here, so the final cursor is on row 2, and 50 records make three pages.
  const std::string keys = "xxdxsee\x1bq";
  console({25, 80}).push_keys(keys);
  testing::ScreenModel screen = browse(50, 23);
  const std::string sized = bytes();
  // The same keys on a console without a size give the reference bytes. This run replaces
  // console_, hence the copy in sized above.
  FramedConsole& plain = run(50, 23, keys);
  std::string unsized;
  for (const std::string& f : plain.all_frames()) unsized += f;
  EXPECT_EQ(without_status_lines(sized), "\x1b[?1049h" + unsized);
  EXPECT_EQ(screen.reverse_rows(), (std::vector<unsigned>{2, 24}));
  const std::string status = " " + std::string(sjis::kStatusEntry) + " 2/50  " + std::string(sjis::kStatusPage) +
                             " 1/3  conf  " + std::string(sjis::kListHint);
  EXPECT_EQ(screen.text(24), status + spaces(80 - status.size()));
  EXPECT_TRUE(screen.all_reverse(24));
  EXPECT_EQ(screen.cursor_row(), 1u) << "the status line leaves the cursor where the list put it";
}

// x goes to record 1 and d to record 24, shown as 25 because the status line counts from 1. The
// cut is in bytes, for the status line as well as for the 78-byte list row.
TEST_F(ListOnTerminal, StatusLineFollowsTheCursorAndIsCutToTheWidth) {
  console({25, 40}).push_keys("xd");
  testing::ScreenModel screen = browse(50, 23);
  const std::string status = " " + std::string(sjis::kStatusEntry) + " 25/50  " + std::string(sjis::kStatusPage) +
                             " 2/3  conf  " + std::string(sjis::kListHint);
  EXPECT_EQ(screen.text(24), status.substr(0, 40));
  EXPECT_EQ(screen.text(2).size(), 40u) << "list rows cut at the edge";
}

// With 23 rows and a page of 23 there is no row 24 to hold a status line, so no save-cursor
// sequence may appear.
TEST_F(ListOnTerminal, NoStatusLineWhenThePageTakesTheWholeScreen) {
  console({23, 80}).push_keys("x");
  testing::ScreenModel screen = browse(50, 23);
  EXPECT_EQ(bytes().find("\x1b" "7"), std::string::npos);
  EXPECT_EQ(screen.reverse_rows(), std::vector<unsigned>{2});
}

// Named keys act exactly as the Part's keys they stand for; Home and End
// go to the first and the last entry.
TEST_F(ListOnTerminal, PageKeysHomeAndEnd) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string same_as;  // keys of the Part that give the same screen
  };
  // End on 50 records is record 49, page 2, row 49 - 46 + 1 = 4. "dd" reaches record 46, three x
  // reach 49 and the fourth changes nothing. An empty same_as stands for the start page.
  const Case cases[] = {
      {"PgDn is d", {'x', kKeyPageDown}, "xd"},
      {"PgUp is s", {'x', 'd', 'd', kKeyPageUp}, "xdds"},
      {"Home: first entry, row 1 of page 0", {'x', 'x', 'd', 'd', kKeyHome}, ""},
      {"End: last entry on its page", {'x', kKeyEnd}, "ddxxxx"},
      {"End then Home", {kKeyEnd, kKeyHome}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedConsole& named = console({25, 80});
    for (Key k : c.keys) named.push_key(k);
    const testing::ScreenModel got = browse(50, 23);
    // Replaces the console that named refers to, so got had to be taken before this line.
    console({25, 80}).push_keys(c.same_as);
    const testing::ScreenModel want = browse(50, 23);
    // Text and reversed rows are compared, but not where the cursor rests, which differs between
    // line moves and page keys.
    for (unsigned row = 1; row <= 25; ++row) EXPECT_EQ(got.text(row), want.text(row)) << "row " << row;
    EXPECT_EQ(got.reverse_rows(), want.reverse_rows());
  }
}

TEST_F(ListOnTerminal, HelpListsTheKeysAndAnyKeyBringsThePageBack) {
  console({25, 80}).push_keys("xx?");
  browse(50, 23);
  testing::ScreenModel help;
  for (size_t i = 0; i <= 3; ++i) help.feed(console_->frames[i]);  // up to the key read by the help
  EXPECT_NE(help.text(1).find(sjis::kHelpListTitle), std::string::npos);
  bool lists_end = false;
  // Searches each row below the title, so the order of the help's lines can change without
  // breaking the test.
  for (unsigned row = 2; row <= 25; ++row) lists_end = lists_end || help.text(row).find("End") != std::string::npos;
  EXPECT_TRUE(lists_end);

  // z has no effect in the list, so whatever restores the page here is the help's own doing.
  console({25, 80}).push_keys("xx?z");
  testing::ScreenModel back = browse(50, 23);
  console({25, 80}).push_keys("xx");
  testing::ScreenModel before = browse(50, 23);
  for (unsigned row = 1; row <= 25; ++row) EXPECT_EQ(back.text(row), before.text(row)) << "row " << row;
  EXPECT_EQ(back.reverse_rows(), before.reverse_rows());
}

// A resize while a pattern is typed: the page is drawn at the new size
// under the prompt, which moves to the new bottom row and keeps its text;
// ESC then leaves the screen a start at that size shows.
TEST_F(ListOnTerminal, ResizeWhileAskingForAPattern) {
  FramedConsole& c = console({30, 80});
  c.push_keys("xxx/ab");
  c.push_resize({20, 80});
  c.push_keys("c\x1b");
  testing::ScreenModel cancelled = browse(100, 23, true);
  testing::ScreenModel asking;
  // The nine reads are six keys, the resize, c and ESC. Frame 8 is what c drew, the last state
  // with the prompt still open.
  for (size_t i = 0; i <= 8; ++i) asking.feed(console_->frames[i]);  // up to the read of ESC
  EXPECT_EQ(asking.text(20), std::string(sjis::kSearchPromptLabel) + "abc");
  EXPECT_EQ(asking.text(4), format_list_line(numbered(3)));
  EXPECT_EQ(asking.reverse_rows(), std::vector<unsigned>{4}) << "the cursor line, the prompt over the status line";

  console({20, 80}).push_keys("xxx");
  testing::ScreenModel fresh = browse(100, 23, true);
  // Runs to row 30, the old height, so that remains of the taller page below row 20 are caught
  // too.
  for (unsigned row = 1; row <= 30; ++row) EXPECT_EQ(cancelled.text(row), fresh.text(row)) << "row " << row;
  EXPECT_EQ(cancelled.reverse_rows(), fresh.reverse_rows());
}

// vsize=auto: the page is the screen's rows less one; after a resize the
// cursor stays on its entry, and the screen is what a start at that size
// shows on the same entry.
TEST_F(ListOnTerminal, ResizeKeepsTheCursorOnItsEntry) {
  FramedConsole& c = console({25, 80});
  c.push_keys(times(30, "x"));  // record 30: page 1, row 7 of 24
  c.push_resize({20, 60});      // 19 rows: page 1, row 12
  testing::ScreenModel resized = browse(100, 23, true);
  // Row 12 is the entry, row 20 the status line directly under the 19-row page.
  EXPECT_EQ(resized.reverse_rows(), (std::vector<unsigned>{12, 20}));
  EXPECT_EQ(resized.text(12), format_list_line(numbered(30)).substr(0, 60));
  EXPECT_EQ(resized.text(1), format_list_line(numbered(19)).substr(0, 60));

  console({20, 60}).push_keys(times(30, "x"));
  testing::ScreenModel fresh = browse(100, 23, true);
  for (unsigned row = 1; row <= 20; ++row) EXPECT_EQ(resized.text(row), fresh.text(row)) << "row " << row;
}

// With a fixed vsize the larger screen changes no row numbers: the page stays at 23 rows and the
// status line on row 24, under the page and not at the bottom of the 30 rows. Only the width is
// taken over.
TEST_F(ListOnTerminal, ResizeWithAFixedPageRedrawsTheSamePage) {
  FramedConsole& c = console({25, 80});
  c.push_keys("xxx");
  c.push_resize({30, 100});
  testing::ScreenModel screen = browse(50, 23);
  EXPECT_EQ(screen.reverse_rows(), (std::vector<unsigned>{4, 24}));
  EXPECT_EQ(screen.text(1), format_list_line(numbered(0)));
  EXPECT_EQ(screen.text(24).size(), 100u) << "the status line spans the new width";
}

}  // namespace
}  // namespace zev
