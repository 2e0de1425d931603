// The search keys of the list and the viewer, on a small scanned log: the
// prompt, n and N round the list, the limited list, and the matches shown
// on the viewer's page.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "index/log_scanner.h"
#include "platform/cp932_for_test.h"
#include "platform/sjis_texts.h"
#include "ui/article_viewer.h"
#include "ui/list_browser.h"
#include "ui/list_search.h"
#include "ui/ui_test_support.h"

namespace zev {
namespace {

using testing::FramedConsole;
using testing::ScreenModel;

const std::string kReverse = "\x1b[7m";
const std::string kPlain = "\x1b[m";

// Twelve one-line articles; "needle" is in the bodies of 3, 8 and 11
// (list positions 2, 7 and 10).
std::string twelve_articles() {
  std::string log = "ASAHI-NET> needle in a menu\n";
  for (int n = 1; n <= 12; ++n) {
    std::string body = (n == 3 || n == 8 || n == 11) ? "a needle here" : "hay";
    log += "=== <" + std::to_string(n) + "> conf, ID" + std::to_string(n) + "(h" + std::to_string(n) +
           ") 96/10/28 00:43, 1" + testing::to_cp932("行") + "\n" + std::string(sjis::kSubjectLabel) + "s" +
           std::to_string(n) + "\n---\n" + body + "\n";
  }
  return log;
}

class ListSearchTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    setenv("ZEV_CHARSET", "utf-8", 1);
    testing::write_log("test.log", twelve_articles());
    ASSERT_TRUE(extents_.create());
    ASSERT_EQ(scan_log("test.log", 5, bounds_, nullptr, default_chunk_plan(), nullptr, &extents_),
              ScanOutcome::complete);
    ASSERT_TRUE(extents_.finish());
    ASSERT_EQ(bounds_.last_index, 11u);
    settings_.vsize = 5;
    settings_.thread_off = 1;
  }
  void TearDown() override {
    unsetenv("ZEV_CHARSET");
    InTempDir::TearDown();
  }
  // The screen after keys, before the q that ends the run.
  ScreenModel run(const std::string& keys) {
    console_ = std::make_unique<FramedConsole>(keys + "q");
    run_list_browser("test.log", settings_, bounds_, *console_, &extents_);
    std::vector<std::string> frames = console_->all_frames();
    frames.pop_back();
    ScreenModel screen;
    for (const std::string& frame : frames) screen.feed(frame);
    return screen;
  }
  // The first frame that holds text.
  std::string frame_with(const std::string& text) {
    for (const std::string& frame : console_->all_frames()) {
      if (frame.find(text) != std::string::npos) return frame;
    }
    return {};
  }
  // The list line of the entry numbered n.
  std::string line(int n) {
    BinaryFile index;
    EXPECT_TRUE(index.open(kIndexFileName, OpenMode::read));
    IndexRecord r;
    EXPECT_TRUE(read_record(index, static_cast<uint32_t>(n - 1), r));
    return format_list_line(r);
  }

  ListBounds bounds_;
  EntryExtentFile extents_;
  Settings settings_;
  std::unique_ptr<FramedConsole> console_;
};

TEST_F(ListSearchTest, PromptNAndNGoRoundTheList) {
  struct Case {
    const char* keys;
    int cursor;           // number of the entry under the cursor
    unsigned row;         // its row
    std::string_view message;  // on row 5, or nothing
  } cases[] = {
      {"/needlx\x7f" "e\r", 3, 3, {}},            // Backspace edits; the first match after the cursor
      {"/NEEDLE\r", 3, 3, {}},                     // ASCII case
      {"/needle\rn", 8, 3, {}},
      {"/needle\rnn", 11, 1, {}},
      {"/needle\rnnn", 3, 3, sjis::kSearchWrapped},  // round the end to the top
      {"/needle\rN", 11, 1, sjis::kSearchWrappedToEnd},
      {"/needle\rnnN", 8, 3, {}},
      {"/needle\r/\r", 8, 3, {}},                  // an empty Enter repeats the pattern
      {"/nothing\r", 1, 1, sjis::kSearchNotFound},  // no match: the cursor stays
      {"x/needle\x1b", 2, 2, {}},                  // ESC: nothing searched
      {"/nothing\x15needle\r", 3, 3, {}},           // Ctrl-U clears
      {"nneedle\r", 3, 3, {}},                     // n before any search asks for one
      {"/c:conf h8\r", 8, 3, {}},                  // terms together
      {"/menu\r", 1, 1, sjis::kSearchNotFound},     // stray text
      {"/caf\xc3\xa9\r", 1, 1, sjis::kPatternNotSjis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenModel screen = run(c.keys);
    EXPECT_EQ(screen.reverse_rows(), std::vector<unsigned>{c.row});
    EXPECT_EQ(screen.text(c.row), line(c.cursor));
    if (!c.message.empty()) {
      EXPECT_EQ(screen.text(5), std::string(c.message));
    }
  }
}

TEST_F(ListSearchTest, LimitShowsTheMatchesAndKeepsTheCursorsEntry) {
  ScreenModel limited = run("/needle\rl");
  EXPECT_EQ(limited.text(1), line(3));
  EXPECT_EQ(limited.text(2), line(8));
  EXPECT_EQ(limited.text(3), line(11));
  EXPECT_TRUE(limited.text(4).empty());
  EXPECT_EQ(limited.reverse_rows(), std::vector<unsigned>{1});

  ScreenModel moved = run("/needle\rlxx");  // paging through the matches only
  EXPECT_EQ(moved.reverse_rows(), std::vector<unsigned>{3});
  EXPECT_EQ(moved.text(3), line(11));

  ScreenModel whole = run("/needle\rlxl");  // back to the whole list, on entry 8
  EXPECT_EQ(whole.text(1), line(6));
  EXPECT_EQ(whole.reverse_rows(), std::vector<unsigned>{3});
  EXPECT_EQ(whole.text(3), line(8));

  ScreenModel from_other = run("/needle\rxl");  // on entry 4, no match: to the next one
  EXPECT_EQ(from_other.reverse_rows(), std::vector<unsigned>{2});
  EXPECT_EQ(from_other.text(2), line(8));

  ScreenModel asked = run("xLneedle\r");  // no pattern yet: l asks for one
  EXPECT_EQ(asked.text(1), line(3));
  EXPECT_EQ(asked.reverse_rows(), std::vector<unsigned>{1});

  ScreenModel empty = run("l\r");  // an empty pattern: the whole list
  EXPECT_EQ(empty.text(5), line(5));
}

TEST_F(ListSearchTest, TheViewerShowsTheMatchesAndFollowsTheLimitedList) {
  run("/needle\r\r");
  EXPECT_NE(frame_with("=== <3>").find("a " + kReverse + "needle" + kPlain + " here"), std::string::npos);

  run("/needle\rl\rd");  // the next entry of the limited list: 8, not 4
  EXPECT_FALSE(frame_with("=== <8>").empty());
  EXPECT_TRUE(frame_with("=== <4>").empty());

  run("/s3\r\r");  // a match in the band stands out of it in plain video
  EXPECT_NE(frame_with("=== <3>").find(kPlain + "s3" + "\x1b[7m\x1b[42m"), std::string::npos);

  run("xx\r");  // no search: the page shows no match
  EXPECT_EQ(frame_with("=== <3>").find(kReverse + "needle"), std::string::npos);
  EXPECT_NE(frame_with("=== <3>").find("a needle here"), std::string::npos);
}

// One entry of ten body lines; with vsize 7 a page shows three.
class ViewerSearchTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    setenv("ZEV_CHARSET", "utf-8", 1);
    std::string log = "=== <1> conf, ID1(h1) 96/10/28 00:43, 10" + testing::to_cp932("行") + "\n---\n";
    for (int i = 1; i <= 10; ++i) log += (i == 2 || i == 8 ? "line haystack " : "line ") + std::to_string(i) + "\n";
    testing::write_log("test.log", log);
    ListBounds bounds;
    ASSERT_EQ(scan_log("test.log", 7, bounds), ScanOutcome::complete);
    BinaryFile index;
    ASSERT_TRUE(index.open(kIndexFileName, OpenMode::read));
    ASSERT_TRUE(read_record(index, 0, entry_));
    ASSERT_TRUE(log_.open("test.log"));
    settings_.vsize = 7;
  }
  void TearDown() override {
    unsetenv("ZEV_CHARSET");
    InTempDir::TearDown();
  }
  ScreenModel view(const std::string& keys) {
    FramedConsole console(keys);
    view_article(entry_, log_, settings_, console, &search_);
    ScreenModel screen;
    std::vector<std::string> frames = console.all_frames();
    frames.pop_back();  // the ESC at the end of the keys
    for (const std::string& frame : frames) screen.feed(frame);
    return screen;
  }
  IndexRecord entry_;
  TextReader log_;
  Settings settings_;
  ListSearch search_;
};

TEST_F(ViewerSearchTest, SlashAndNShowThePagesThatHoldAMatch) {
  ScreenModel first = view("/haystack\r");  // the first page holds line 2
  EXPECT_EQ(first.text(6), "line haystack 2");
  EXPECT_EQ(first.reverse_rows(), (std::vector<unsigned>{2, 3, 4, 6}));  // the band, and the match

  ScreenModel next = view("/haystack\rn");  // lines 7 to 9
  EXPECT_EQ(next.text(5), "line 7");
  EXPECT_EQ(next.text(6), "line haystack 8");
  EXPECT_EQ(next.reverse_rows(), (std::vector<unsigned>{2, 3, 4, 6}));

  ScreenModel none = view("/haystack\rnn");  // no later page: it says so and stays
  EXPECT_EQ(none.text(6), "line haystack 8");
  EXPECT_EQ(none.text(7), std::string(sjis::kSearchNotFound));

  ScreenModel same_page = view("xx/haystack\r");  // from the page shown on: lines 7 to 9
  EXPECT_EQ(same_page.text(6), "line haystack 8");
  EXPECT_EQ(same_page.reverse_rows(), (std::vector<unsigned>{2, 3, 4, 6}));

  ScreenModel after = view("xxx/haystack\r");  // line 10 alone: nothing from here on
  EXPECT_EQ(after.text(5), "line 10");
  EXPECT_EQ(after.text(7), std::string(sjis::kSearchNotFound));
}

}  // namespace
}  // namespace zev
