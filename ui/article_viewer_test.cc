/*
 * Runs view_article on scripted keys against a small test.log and checks its return value and what
 * it wrote to the console. The captured output comes as frames: frame 0 is what was written before
 * the first key was read, and frame i what followed key i, so n keys give n + 1 frames and an
 * ignored key gives an empty one. Tests compare these bytes directly, or feed them to a
 * ScreenModel and compare rows. The first fixture builds a console with its keys for each view;
 * the second needs the console sized and its keys pushed before show() runs the viewer.
 */
#include "ui/article_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/get_config.h"
#include "platform/sjis_texts.h"
#include "ui/ui_test_support.h"

namespace zev {
namespace {

using testing::FramedConsole;
using testing::make_record;
using testing::ScreenModel;

const std::string kLabel(sjis::kSubjectLabel);
// One character of two bytes. Behind 79 single-byte characters its lead byte would be the 80th
// byte of the row, which is how the tests below make a character straddle the row's end.
const std::string kKanji = "\x8a\xbf";                     // 漢
const std::string kDeleted(sjis::kDeletedByAuthor);       // ※著者が消去しました
const std::string kModerator(sjis::kModerator);           // ※モデレーター

std::string spaces(size_t n) { return std::string(n, ' '); }

// Keeps the log, the settings and the console as members, so that a test can inspect the console
// after the viewer has returned. A further view() in the same test replaces the console, so frames
// that are still needed must be copied first.
class ArticleViewerTest : public testing::InTempDir {
 protected:
  // Writes log as the log file (CR LF line ends) and shows entry on keys.
  int view(const IndexRecord& entry, const std::string& log, uint16_t vsize, const std::string& keys) {
    testing::write_log("test.log", log);
    // Tests call view() more than once, and the reader may still hold the file of the call before.
    log_.close();
    EXPECT_TRUE(log_.open("test.log"));
    settings_.vsize = vsize;
    console_ = std::make_unique<FramedConsole>(keys);
    return view_article(entry, log_, settings_, *console_);
  }
  // Rows 5 to vsize of every page the viewer drew (frames that clear the screen).
  std::vector<std::vector<std::string>> pages() {
    std::vector<std::vector<std::string>> out;
    for (const std::string& f : console_->all_frames()) {
      // Frames of ignored keys and of the key that leaves the viewer don't begin with a clear
      // screen, so they don't count as pages.
      if (f.rfind("\x1b[2J", 0) != 0) continue;
      ScreenModel screen;
      screen.feed(f);
      std::vector<std::string> rows;
      // The counter is wider than vsize on purpose: at vsize 65535 a 16-bit counter would wrap to
      // 0 and the loop would not end. Below vsize 5 the loop doesn't run and the page is an empty
      // list.
      for (unsigned r = 5; r <= settings_.vsize; ++r) rows.push_back(screen.text(r));
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      out.push_back(rows);
    }
    return out;
  }
  TextReader log_;
  Settings settings_;
  std::unique_ptr<FramedConsole> console_;
};

// The record is number 12 with fixed texts, which the expected headers and status lines below
// repeat. A negative lines value selects the status line in place of a body.
IndexRecord entry_with(int16_t lines, int16_t reply_to = 0, const std::string& conference = "conf") {
  IndexRecord r = make_record(12, conference, "handle", "subject");
  r.lines = lines;
  r.reply_to = reply_to;
  return r;
}

// Header line, subject line, separator, then body. size is just text in the header: many tests
// leave it at "2" while entry.lines says something else, and the pages they expect follow
// entry.lines.
std::string article(const std::string& body, const std::string& size = "2") {
  return "=== <12> conf, ID0001(handle) " + size + "\n" + kLabel + "subject\n---\n" + body;
}

// Each text field and the body carry a percent sequence, so the bytes would change if any of them
// were used as a format string.
TEST_F(ArticleViewerTest, PageBytesExactlyWithHeaderBandAndPercentSigns) {
  IndexRecord e = make_record(-12, "conf%s", "h%n", "subj%d");
  set_text_field(e.author_id, sizeof e.author_id, "ID%x", 4);
  e.lines = 2;
  e.reply_to = 0;
  EXPECT_EQ(view(e, article("line %d one\nline two\n"), 23, "x"), kViewerBack);
  // The 48 spaces behind the header line are a fixed run, not padding to a width: the second half
  // of this test finds the same 48 behind a longer header. The subject is padded to 74 bytes (6 +
  // 68) and the separator row to 80 (3 + 77).
  const std::string band = "\x1b[2J\x1b[7m\x1b[42m\x1b[2;1H=== <-12> conf%s, ID%x(h%n)" + spaces(48) + "\x1b[3;1H" +
                           kLabel + "subj%d" + spaces(68) + "\x1b[4;1H---" + spaces(77) + "\x1b[m\x1b[5;1H";
  EXPECT_EQ(console_->all_frames(), (std::vector<std::string>{
                                        band + "\x1b[5;1Hline %d one\n\x1b[6;1Hline two\n\x1b[1;1H",
                                        "",
                                    }));
  EXPECT_EQ(console_->flushes, 0) << "the console flushes once per key, when it waits";

  // With reply_to 0 the header had no arrow; any other number, negative ones included, should add
  // it between the handle and the spaces.
  e.reply_to = -7;
  view(e, article(""), 23, "\x1b");
  EXPECT_NE(console_->all_frames()[0].find("\x1b[2;1H=== <-12> conf%s, ID%x(h%n) -> <-7>" + spaces(48) + "\x1b[3;1H"),
            std::string::npos);
}

// A line end on the last row would scroll a terminal of vsize rows.
TEST_F(ArticleViewerTest, TheLastRowGetsNoLineEnd) {
  // vsize 6 leaves rows 5 and 6 for the body, so "one" keeps its line end, "two" on the last row
  // loses it and "three" waits for the next page.
  view(entry_with(3), article("one\ntwo\nthree\n"), 6, "\x1b");
  const std::string frame = console_->all_frames()[0];
  EXPECT_EQ(frame.substr(frame.find("\x1b[m")), "\x1b[m\x1b[5;1H\x1b[5;1Hone\n\x1b[6;1Htwo\x1b[1;1H");
  // At vsize 5 the status line is itself on the last row, so it must lose its line end too.
  view(entry_with(-1), "=== <1> c, I(h) 1\n" + kDeleted + "\n", 5, "\x1b");
  EXPECT_NE(console_->all_frames()[0].find("\x1b[5;1H" + kDeleted + "\x1b[1;1H"), std::string::npos);
}

// The cut counts bytes and not characters: 73 + 1 leaves the lead byte of the kanji without its
// second byte, and no padding follows because the 74 bytes are full.
TEST_F(ArticleViewerTest, SubjectIsCutAndPaddedTo74Bytes) {
  IndexRecord e = entry_with(0);
  std::string subject = std::string(73, 's') + kKanji;  // 75 bytes: the cut splits 漢
  set_text_field(e.subject, sizeof e.subject, subject.data(), subject.size());
  view(e, article(""), 23, "\x1b");
  EXPECT_NE(console_->all_frames()[0].find("\x1b[3;1H" + kLabel + subject.substr(0, 74) + "\x1b[4;1H"),
            std::string::npos);
}

// A damaged index may hold text fields without their NUL: each shows its
// own bytes only, never the next field's.
TEST_F(ArticleViewerTest, FieldsWithoutTheirNulEndAtTheFieldsWidth) {
  // The reply number is set so that the text behind the handle is checked as well. The fields are
  // filled to their last byte, and the expected widths are 30, 80 and 50 bytes, with the subject
  // still cut at 74.
  IndexRecord e = entry_with(0, 5);
  std::memset(e.conference, 'C', sizeof e.conference);
  std::memset(e.author_id, 'I', sizeof e.author_id);
  std::memset(e.author_handle, 'H', sizeof e.author_handle);
  std::memset(e.subject, 'S', sizeof e.subject);
  view(e, article(""), 23, "\x1b");
  const std::string band = "\x1b[2;1H=== <12> " + std::string(30, 'C') + ", " + std::string(80, 'I') + "(" +
                           std::string(50, 'H') + ") -> <5>" + spaces(48) + "\x1b[3;1H" + kLabel +
                           std::string(74, 'S') + "\x1b[4;1H";
  EXPECT_NE(console_->all_frames()[0].find(band), std::string::npos);
}

// One run of the viewer. lines is the count of display lines the entry claims, which can be more
// or less than body holds, and pages has one inner list for each page drawn, the first one
// included.
struct PagingCase {
  const char* name;
  std::string body;
  int16_t lines;
  uint16_t vsize;
  std::string keys;
  std::vector<std::vector<std::string>> pages;  // rows 5 on, trailing empty rows left out
  int result;
};

TEST_F(ArticleViewerTest, DisplayLinesAndPaging) {
  const std::string a80(80, 'A');
  const std::string a79(79, 'a');
  // With vsize v a page has v - 4 body rows. In the first case that is two: the 80 bytes fill row
  // 5, their line end leaves row 6 empty without counting, and "z" moves to page 2 as the second
  // and last line. Where the log ends early, missing rows do count: of 3 lines on two-row pages,
  // "only" and one empty row use up page 1, and page 2 has the third, empty one.
  const PagingCase cases[] = {
      {"an 80-byte line counts once; its line end is an uncounted empty row", a80 + "\nz\n", 2, 6, "xx",
       {{a80}, {"z"}}, kViewerBack},
      {"a line of 100 bytes takes two rows", std::string(100, 'B') + "\nc\n", 3, 23, "x",
       {{std::string(80, 'B'), std::string(20, 'B'), "c"}}, kViewerBack},
      {"a carried lead byte starts the next page", a79 + kKanji + "\nnext\n", 3, 5, "xxx",
       {{a79}, {kKanji}, {"next"}}, kViewerBack},
      {"lines 0: x returns at once", "text\n", 0, 23, "x", {{}}, kViewerBack},
      {"the last line on row vsize: x returns", "1\n2\n3\n4\n", 3, 7, "x", {{"1", "2", "3"}}, kViewerBack},
      {"the second page ends the entry", "1\n2\n3\n4\n5\n", 4, 6, "xx", {{"1", "2"}, {"3", "4"}},
       kViewerBack},
      {"vsize below 5: no body, x draws the same page", "1\n", 1, 4, "xx\x1b", {{}, {}, {}}, kViewerBack},
      {"the log ends inside the body: empty rows count", "only\n", 3, 6, "xx", {{"only"}, {}}, kViewerBack},
      {"vsize 65535: the rows end where the entry ends", "1\n2\n", 100, 65535, "x", {{"1", "2"}}, kViewerBack},
      {"upper-case X pages", "1\n2\n3\n", 3, 5, "XXX", {{"1"}, {"2"}, {"3"}}, kViewerBack},
      {"keypad 2 pages", "1\n2\n", 2, 5, "22", {{"1"}, {"2"}}, kViewerBack},
      {"ignored keys draw nothing", "1\n2\n", 2, 5, "qez5\r8\x1b", {{"1"}}, kViewerBack},
      {"s asks for the previous entry", "1\n", 1, 23, "s", {{"1"}}, kViewerPrevious},
      {"4 asks for the previous entry", "1\n", 1, 23, "4", {{"1"}}, kViewerPrevious},
      {"S asks for the previous entry", "1\n", 1, 23, "S", {{"1"}}, kViewerPrevious},
      {"d asks for the next entry", "1\n2\n", 2, 5, "xd", {{"1"}, {"2"}}, kViewerNext},
      {"6 asks for the next entry", "1\n", 1, 23, "6", {{"1"}}, kViewerNext},
      {"D asks for the next entry", "1\n", 1, 23, "D", {{"1"}}, kViewerNext},
      {"ESC goes back in the middle of an entry", "1\n2\n", 2, 5, "\x1b", {{"1"}}, kViewerBack},
  };
  for (const PagingCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(view(entry_with(k.lines), article(k.body), k.vsize, k.keys), k.result);
    EXPECT_EQ(pages(), k.pages);
    // A viewer that returned a page too early could still give the right result, but it would
    // leave keys unread.
    EXPECT_EQ(console_->keys_left(), 0u);
  }
}

// Without a "---" line there is no place where a body begins, so "body" must not show although the
// entry claims one line.
TEST_F(ArticleViewerTest, NoSeparatorLeavesTheBodyEmpty) {
  IndexRecord e = entry_with(1);
  EXPECT_EQ(view(e, "=== <12> conf, ID0001(handle) 1\n" + kLabel + "subject\nbody\n", 23, "x"), kViewerBack);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{{}}));
}

// The separator is looked for in the 255-byte pieces the scanner reads, so
// the body begins where the scanner began counting it.
TEST_F(ArticleViewerTest, SeparatorIsFoundInA255BytePieceOfALongHeaderLine) {
  // Padded to 255 bytes, the header fills the first piece exactly and "---" becomes the second
  // piece, though it isn't at the start of a line in the file. If just real line starts counted,
  // the later "---" would be taken and the page would show "second".
  std::string header = "=== <12> conf, ID0001(handle) 1";
  header.resize(255, ' ');
  EXPECT_EQ(view(entry_with(1), header + "---\nfirst\n---\nsecond\n", 23, "x"), kViewerBack);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{{"first"}}));
}

// At vsize 5 each page is one row: page 1 shows the 79 letters, page 2 the carried kanji with
// "tail", page 3 "next". The keys go to page 2, run the editor there, go on to page 3 and leave.
TEST_F(ArticleViewerTest, PKeyRunsTheEditorAndDrawsAPageThatBeganWithACarriedByteAgain) {
  std::string log = article(std::string(79, 'a') + kKanji + "tail\nnext\n", "3");
  EXPECT_EQ(view(entry_with(3), log, 5, "xpxx"), kViewerBack);
  std::vector<std::string> frames = console_->all_frames();
  // An ASSERT, because the lines below index into frames and must not run when there are fewer.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[2], frames[1]) << "page 2 begins with the carried first byte of the kanji";
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{
                         {std::string(79, 'a')}, {kKanji + "tail"}, {kKanji + "tail"}, {"next"}}));
  EXPECT_EQ(console_->commands, (std::vector<std::string>{get_config(settings_, ConfigItem::padfile_command)}));
}

TEST_F(ArticleViewerTest, EditorRunThatMovesTheLogChangesNothing) {
  std::string log = article("1\n2\n3\n", "3");
  testing::write_log("test.log", log);
  ASSERT_TRUE(log_.open("test.log"));
  settings_.vsize = 6;
  // Built here and not by view(), since on_command has to be set before the viewer starts.
  FramedConsole console("pxp\x1b");
  // Stands in for an editor run that disturbs what the viewer relies on: it moves the shared
  // reader to another offset, reads from there and writes over the screen.
  console.on_command = [&](const std::string&) {
    log_.seek(3);
    char buf[300];
    size_t n;
    log_.read_line(buf, 255, n);
    console.write_text("editor screen");
  };
  EXPECT_EQ(view_article(entry_with(3), log_, settings_, console), kViewerBack);
  std::vector<std::string> frames = console.all_frames();
  ASSERT_EQ(frames.size(), 5u);
  // The page after the editor must be the same bytes as before it, on page 1 here and on page 2
  // below, so the viewer can't go on from wherever the reader happens to stand.
  EXPECT_EQ(frames[1], "editor screen" + frames[0]);
  EXPECT_EQ(frames[3], "editor screen" + frames[2]);
  EXPECT_EQ(console.commands.size(), 2u);
}

struct StatusCase {
  const char* name;
  int16_t lines;
  std::string log;
  uint16_t vsize;
  std::string row5;
};

TEST_F(ArticleViewerTest, StatusLineForNegativeLines) {
  // There is no separator in head, so the third line of the log is the candidate for the status
  // line. An ordinary line such as "body" in that place isn't accepted and row 5 stays empty.
  const std::string head = "=== <12> conf, ID0001(handle) 3\n" + kLabel + "subject\n";
  const std::string long_note = kModerator + std::string(90, 'm');
  const StatusCase cases[] = {
      {"deleted by its author", -1, head + kDeleted + "\n", 23, kDeleted},
      {"deleted by a moderator", -2, head + kModerator + "%s\n", 23, kModerator + "%s"},
      {"continued elsewhere", -3, head + "... <%d> more\nbody\n", 23, "... <%d> more"},
      {"size in bytes: the separator line", -4, head + "---\nbody\n", 23, "---"},
      {"a long status line shows its first 80 bytes", -2, head + long_note + "\n", 23, long_note.substr(0, 80)},
      {"no status line", -3, head + "body\n", 23, ""},
      {"vsize below 5", -1, head + kDeleted + "\n", 4, ""},
  };
  for (const StatusCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(view(entry_with(k.lines), k.log, k.vsize, "x"), kViewerBack);
    ScreenModel screen;
    std::vector<std::string> frames = console_->all_frames();
    screen.feed(frames[0]);
    EXPECT_EQ(screen.text(5), k.row5);
    EXPECT_EQ(frames[1], "") << "x leaves at once";
  }
}

TEST_F(ArticleViewerTest, CommentKeyIsIgnoredOnMailEntries) {
  // The conference name "inbox" is what makes this a mail entry. Both cases of the key are tried,
  // and 6 then ends the view with a result that differs from the one for going back.
  EXPECT_EQ(view(entry_with(1, 0, "inbox"), article("1\n"), 23, "cC6"), kViewerNext);
  std::vector<std::string> frames = console_->all_frames();
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1], "");
  EXPECT_EQ(frames[2], "");
  // One read for each key: had c opened a question, the question would have taken keys of its own.
  EXPECT_EQ(console_->keys_read, 3);
}

// r and c hand the entry to the quote writer; when its first question is
// left with ESC the viewer draws the same page again.
TEST_F(ArticleViewerTest, ReplyAndCommentKeysDrawTheSamePageAgain) {
  // "inbox2" is there to show that the whole name is compared: it begins like the mail conference
  // but must still accept c.
  for (const std::string conference : {"inbox", "inbox2", "conf"}) {
    SCOPED_TRACE(conference);
    const bool mail = conference == "inbox";
    // The literal is split because a hex escape takes every hex digit that follows it, so "\x1bc"
    // would be read as one escape and not as ESC and c. Each ESC answers the first question of the
    // reply or comment, not the viewer.
    const std::string keys = mail ? "xr\x1b" : "xr\x1b" "c\x1b";
    EXPECT_EQ(view(entry_with(3, 0, conference), article(std::string(79, 'a') + kKanji + "\nz\n", "3"), 5, keys + "d"),
              kViewerNext);
    std::vector<std::string> frames = console_->all_frames();
    // Frames 0 and 1 are the two pages, 2 the reply question, 3 the page again; where comments are
    // allowed, 4 and 5 repeat this for c. The last frame belongs to d.
    ASSERT_EQ(frames.size(), mail ? 5u : 7u);
    EXPECT_EQ(frames[3], frames[1]) << "after r";
    if (!mail) {
      EXPECT_EQ(frames[5], frames[1]) << "after c";
    }
  }
}

// ---- on a terminal of known size: status line, more keys, help, resize ----

// A body of n numbered lines, "line 1" to "line n".
std::string numbered_body(int n) {
  std::string body;
  for (int i = 1; i <= n; ++i) body += "line " + std::to_string(i) + "\n";
  return body;
}

// Call console() first, push keys on what it returns, then call show(). The inherited view() makes
// a console without a set size, which is how a test gets the plain output to compare with.
class ViewerOnTerminal : public ArticleViewerTest {
 protected:
  // The reference is good until the next console() or view(), which destroys the console it refers
  // to.
  FramedConsole& console(ScreenSize size) {
    console_ = std::make_unique<FramedConsole>();
    console_->set_size(size);
    return *console_;
  }
  // Shows an entry of `lines` numbered body lines on the keys pushed before.
  int show(int lines, uint16_t vsize, bool extended = false, bool vsize_auto = false) {
    testing::write_log("test.log", article(numbered_body(lines), std::to_string(lines)));
    log_.close();
    EXPECT_TRUE(log_.open("test.log"));
    settings_.vsize = vsize;
    settings_.vsize_auto = vsize_auto;
    settings_.viewer_keys_extended = extended;
    return view_article(entry_with(static_cast<int16_t>(lines)), log_, settings_, *console_);
  }
  // Each frame's screen on its own (every page clears the screen first).
  std::vector<ScreenModel> screens() {
    std::vector<ScreenModel> out;
    for (const std::string& f : console_->all_frames()) {
      out.emplace_back();
      out.back().feed(f);
    }
    return out;
  }
};

// The start of the status line for the record made by entry_with, whose number and conference name
// are repeated here. With an empty argument it gives the part that doesn't depend on the page.
std::string viewer_status(const std::string& lines_part) {
  return " " + std::string(sjis::kStatusEntry) + " <12>  conf  " + lines_part;
}

TEST_F(ViewerOnTerminal, StatusLineShowsTheLinesOfThePage) {
  // Two keys reach the third page and then run out; the viewer still returns, with kViewerBack,
  // and other tests here count on that as well.
  console({25, 80}).push_keys("xx");
  EXPECT_EQ(show(45, 23), kViewerBack);
  std::vector<ScreenModel> s = screens();
  const std::string lines(sjis::kStatusLines);
  const std::string hint = "  " + std::string(sjis::kViewerHint);
  // vsize 23 gives 19 body rows, hence 1-19, 20-38 and 39-45, with the status on row 24 just below
  // them. The hint is cut where the 80 columns end.
  EXPECT_EQ(s[0].text(24), (viewer_status(lines + " 1-19/45") + hint).substr(0, 80));
  EXPECT_TRUE(s[0].all_reverse(24));
  EXPECT_EQ(s[1].text(24).substr(0, viewer_status(lines + " 20-38/45").size()), viewer_status(lines + " 20-38/45"));
  const std::string last = viewer_status(lines + " 39-45/45  " + std::string(sjis::kStatusEnd));
  EXPECT_EQ(s[2].text(24).substr(0, last.size()), last);
  EXPECT_EQ(s[0].cursor_row(), 1u);
  EXPECT_EQ(s[0].cursor_column(), 1u) << "the cursor waits at (1, 1) as before";
}

// At 80 x 25 with the default page the Part's bytes come first, unchanged;
// the status line follows them.
TEST_F(ViewerOnTerminal, StatusLineIsAddedBehindThePartsBytes) {
  console({25, 80}).push_keys("x");
  show(30, 23);
  std::vector<std::string> sized = console_->all_frames();
  // view() replaces the console, so the frames of the sized one were copied before this call.
  view(entry_with(30), article(numbered_body(30), "30"), 23, "x");
  std::vector<std::string> plain = console_->all_frames();
  ASSERT_EQ(sized.size(), plain.size());
  // The last frame is left out: it holds what followed the last key read, not a page.
  for (size_t i = 0; i + 1 < sized.size(); ++i) {
    EXPECT_EQ(sized[i].substr(0, plain[i].size()), plain[i]);
    // ESC 7 saves the cursor position, so the status line can be drawn without moving the cursor
    // for good. The literal is split because 7 is a hex digit too.
    EXPECT_EQ(sized[i].substr(plain[i].size(), 2), "\x1b" "7");
  }
}

TEST_F(ViewerOnTerminal, SpaceAndPgDnPageOnLikeX) {
  for (const Key key : {Key{' '}, kKeyPageDown}) {
    console({25, 80}).push_key(key);
    show(45, 23);
    std::vector<std::string> named = console_->all_frames();
    console({25, 80}).push_keys("x");
    show(45, 23);
    EXPECT_EQ(named, console_->all_frames());
  }
}

// Without viewer_keys=extended b, PgUp, Home and q do nothing at all.
TEST_F(ViewerOnTerminal, BackKeysNeedTheExtendedSetting) {
  FramedConsole& c = console({25, 80});
  // Six keys: x draws page 2, the next four must give the empty frames 2 to 5, and d shows that
  // the viewer was still running.
  c.push_keys("xbq");
  c.push_key(kKeyPageUp);
  c.push_key(kKeyHome);
  c.push_keys("d");
  EXPECT_EQ(show(45, 23), kViewerNext);
  std::vector<std::string> frames = console_->all_frames();
  ASSERT_EQ(frames.size(), 7u);
  for (size_t i = 2; i <= 5; ++i) EXPECT_EQ(frames[i], "") << "key " << i;
}

// Back shows exactly the page shown before, carried lead byte included;
// forward again shows the same bytes as the first time.
TEST_F(ViewerOnTerminal, ExtendedKeysPageBackExactly) {
  FramedConsole& c = console({25, 80});
  // Ten keys, with these pages in frames 0 to 9: 1, 2, 3, 2, 1, 2, 1, 2, 3, 1. Frame 10 belongs to
  // q.
  c.push_keys("xxbb");
  c.push_key(kKeyPageDown);
  c.push_key(kKeyPageUp);
  c.push_keys("xx");
  c.push_key(kKeyHome);
  c.push_keys("q");
  testing::write_log("test.log", article(std::string(79, 'a') + kKanji + "\n" + numbered_body(60), "61"));
  log_.close();
  ASSERT_TRUE(log_.open("test.log"));
  settings_.vsize = 6;  // two body rows a page: the carried lead byte starts page 2
  settings_.viewer_keys_extended = true;
  // 62 display lines come from 61 log lines, because the first one takes two rows.
  EXPECT_EQ(view_article(entry_with(62), log_, settings_, *console_), kViewerBack);
  std::vector<std::string> f = console_->all_frames();
  ASSERT_EQ(f.size(), 11u);
  EXPECT_EQ(f[3], f[1]) << "b: the second page again";
  EXPECT_EQ(f[4], f[0]) << "b: the first page again";
  EXPECT_EQ(f[5], f[1]) << "PgDn: forward as before";
  EXPECT_EQ(f[6], f[0]) << "PgUp";
  EXPECT_EQ(f[8], f[2]) << "x x: the third page as the first time";
  EXPECT_EQ(f[9], f[0]) << "Home: the first page";
  EXPECT_EQ(f[10], "") << "q leaves without drawing";
}

TEST_F(ViewerOnTerminal, ExtendedHintAndBOnTheFirstPage) {
  console({25, 80}).push_keys("b");
  show(45, 23, true);
  std::vector<std::string> frames = console_->all_frames();
  EXPECT_EQ(frames[1], "") << "nothing before the first page";
  ScreenModel s;
  s.feed(frames[0]);
  // Just the beginning of the hint is looked for, as the row is cut at the terminal's width.
  EXPECT_NE(s.text(24).find(sjis::kViewerHintExtended.substr(0, 30)), std::string::npos);
}

TEST_F(ViewerOnTerminal, HelpThenAnyKeyDrawsTheSamePage) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    // The z is taken by the help as its "any key" and must not reach the viewer.
    console({25, 80}).push_keys("x?z");
    show(45, 23, extended);
    std::vector<std::string> f = console_->all_frames();
    ScreenModel help;
    help.feed(f[2]);
    EXPECT_NE(help.text(1).find(sjis::kHelpViewerTitle), std::string::npos);
    bool lists_home = false;
    // Comparing with column 2 accepts "Home" as the name of a key in the help's list and not as a
    // word inside a description.
    for (unsigned row = 2; row <= 24; ++row) lists_home = lists_home || help.text(row).find("Home") == 2;
    EXPECT_EQ(lists_home, extended);
    EXPECT_EQ(f[3], f[1]) << "the page after the help";
  }
}

// vsize=auto: the current page again at the new size, from the same line.
TEST_F(ViewerOnTerminal, ResizeRedrawsTheCurrentPage) {
  FramedConsole& c = console({25, 80});
  c.push_keys("x");            // page 2 starts at line 21 (rows 5 to 24)
  c.push_resize({30, 100});    // rows 5 to 29
  c.push_keys("x");
  // With vsize_auto the 23 has no effect: the page runs to the row above the status line, 20 lines
  // on 25 rows and 25 lines on 30.
  show(80, 23, false, true);
  std::vector<ScreenModel> s = screens();
  EXPECT_EQ(s[1].text(5), "line 21");
  EXPECT_EQ(s[2].text(5), "line 21");
  EXPECT_EQ(s[2].text(29), "line 45");
  EXPECT_EQ(s[3].text(5), "line 46") << "the next page goes on from the new size";
  const std::string status = viewer_status(std::string(sjis::kStatusLines) + " 21-45/80");
  EXPECT_EQ(s[2].text(30).substr(0, status.size()), status);
}

// A resize while a pattern is typed draws the page at the new size and the
// prompt, with what was typed, on the new bottom row.
TEST_F(ViewerOnTerminal, ResizeWhileAskingForAPattern) {
  FramedConsole& c = console({30, 80});
  c.push_keys("/ab");
  c.push_resize({20, 80});
  // The first ESC leaves the prompt and the second one the viewer.
  c.push_keys("c\x1b\x1b");
  show(80, 23, false, true);
  std::vector<ScreenModel> s = screens();
  ASSERT_GE(s.size(), 7u);
  ScreenModel asking = s[4];  // the page drawn again, then the prompt
  // Frame 5 holds just what typing c drew, so it goes onto a copy of the screen that frame 4 left.
  asking.feed(console_->frames[5]);
  EXPECT_EQ(asking.text(20), std::string(sjis::kSearchPromptLabel) + "abc");
  EXPECT_EQ(asking.text(19), "line 15");
  EXPECT_EQ(s[6].text(19), "line 15") << "ESC: the page at the new size";
  EXPECT_EQ(s[6].text(20).substr(0, viewer_status("").size()), viewer_status(""));
}

}  // namespace
}  // namespace zev
