#include "ui/help_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis_texts.h"
#include "ui/ui_test_support.h"

namespace zev {
namespace {

using testing::FramedConsole;
using testing::ScreenModel;

// The screen each frame leaves: frames[k] drawn after key k.
std::vector<ScreenModel> screens(FramedConsole& console) {
  std::vector<ScreenModel> out;
  for (const std::string& frame : console.all_frames()) {
    ScreenModel model;
    model.feed(frame);
    out.push_back(model);
  }
  return out;
}

// The non-empty rows of a help page below its title, its last line left out.
std::vector<std::string> help_rows(const ScreenModel& page, unsigned rows) {
  std::vector<std::string> out;
  for (unsigned row = 2; row < rows; ++row) {
    if (!page.text(row).empty()) out.push_back(page.text(row));
  }
  return out;
}

unsigned last_row(const ScreenModel& page, unsigned rows) {
  unsigned last = 0;
  for (unsigned row = 1; row <= rows; ++row) {
    if (!page.text(row).empty()) last = row;
  }
  return last;
}

// A help that fits is drawn as on a screen of unknown size, and any key,
// Space too, goes back.
TEST(HelpScreenTest, FitsOnOnePageAndAnyKeyGoesBack) {
  FramedConsole unsized(" ");
  show_viewer_help(unsized, true);
  FramedConsole sized(" ");
  sized.set_size({25, 80});
  show_viewer_help(sized, true);
  EXPECT_EQ(sized.all_frames(), unsized.all_frames());
  EXPECT_EQ(sized.keys_left(), 0u);
}

// On a screen lower than the help, the help comes in pages that together
// hold every row: Space and PgDn show the next one; each page says how to
// go on on the bottom row, and the last one how to go back.
TEST(HelpScreenTest, TallerThanTheScreenComesInPages) {
  for (Key next : {Key{' '}, kKeyPageDown}) {
    FramedConsole whole;
    show_list_help(whole);
    const ScreenModel all = whole.screen();
    std::vector<std::string> want = help_rows(all, 100);
    ASSERT_GT(last_row(all, 100), 20u) << "a help lower than the screen shows nothing here";

    FramedConsole paged;
    paged.set_size({20, 80});
    paged.push_key(next);
    paged.push_keys("z");
    show_list_help(paged);
    EXPECT_EQ(paged.keys_left(), 0u) << "the key on the last page goes back";
    const std::vector<ScreenModel> pages = screens(paged);
    ASSERT_EQ(pages.size(), 3u);  // page 1, page 2, nothing after the last key
    std::vector<std::string> got;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(pages[p].text(1), all.text(1)) << "page " << p << ": the title";
      if (p == 0) {
        EXPECT_EQ(last_row(pages[p], 100), 20u) << "the first page fills the screen, and no more";
      }
      const std::string bottom = pages[p].text(last_row(pages[p], 20));
      EXPECT_NE(bottom.find(p == 0 ? sjis::kHelpMore : sjis::kHelpBack), std::string::npos) << "page " << p;
      std::vector<std::string> rows = help_rows(pages[p], last_row(pages[p], 20));
      got.insert(got.end(), rows.begin(), rows.end());
    }
    got.push_back(pages[1].text(last_row(pages[1], 20)));
    EXPECT_EQ(got, want);
  }
}

TEST(HelpScreenTest, AnyOtherKeyLeavesAPagedHelp) {
  FramedConsole console("xz");
  console.set_size({20, 80});
  show_viewer_help(console, true);
  EXPECT_EQ(console.keys_left(), 1u);
}

// A resize draws the page again at the new size; one that makes room for
// the whole help shows it on one page.
TEST(HelpScreenTest, ResizeDrawsTheHelpAgain) {
  FramedConsole console(" ");
  console.set_size({20, 80});
  console.push_resize({40, 120});
  console.push_keys("z");
  show_list_help(console);
  EXPECT_EQ(console.keys_left(), 0u);
  FramedConsole roomy("z");
  roomy.set_size({40, 120});
  show_list_help(roomy);
  const std::vector<ScreenModel> frames = screens(console);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(console.frames[2], roomy.frames[0]) << "after the resize: the whole help, as at that size";
}

}  // namespace
}  // namespace zev
