/*
 * Checks the conversions on real files: UTF-8 literals are turned into Shift-JIS by to_cp932,
 * written out, passed through the functions under test and compared byte for byte. The PADFILE
 * tests play the editor by overwriting the file at copy.path between make_padfile_utf8_copy and
 * write_back_padfile. Counting directory entries afterwards shows whether a refused or finished
 * conversion left a temporary file behind, so each test removes the files it was handed.
 */
#include "reply/editor_charset.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::to_cp932;
using testing::write_file;

// Private temporary files go to a directory of the test's own.
class EditorCharset : public ::testing::Test {
 protected:
  // TMPDIR already names this directory by now, but it must also exist before the first temporary
  // file is made.
  void SetUp() override { fs::create_directory(scratch()); }
  std::string file(const char* name) const { return tmp_.file(name); }
  std::string scratch() const { return tmp_.file("scratch"); }
  // Counts direct entries only, subdirectories and links included; what lies inside a subdirectory
  // is not counted.
  size_t files_in(const std::string& dir) const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  // Declared before tmpdir_, whose initializer calls scratch() and so needs tmp_ already
  // constructed.
  testing::TempDir tmp_;
  testing::ScopedEnv tmpdir_{"TMPDIR", scratch().c_str()};
};

TEST_F(EditorCharset, ReplyFileGoesToUtf8AndComesBackTheSame) {
  const char* texts[] = {
      "In <12> ABC01234(太郎) wrote:\r\n> ASCII ~\\ and\ttab\r\n",
      "> かなカナ ｶﾀｶﾅ 漢字\r\n",
      "> ※○△ ①㈱ ～\r\n",  // ambiguous widths, vendor characters
      "> 表示のソフト\r\n",  // 0x5C as a second byte
  };
  for (const char* text : texts) {
    const std::string sjis = to_cp932(text);
    write_file(file("reply"), sjis);
    ASSERT_TRUE(reply_file_to_utf8(file("reply")));
    EXPECT_EQ(read_file(file("reply")), text);
    // The Shift-JIS text goes to a new file, so the reply file itself still holds UTF-8 after this
    // call.
    BackToShiftJis back = reply_file_from_utf8(file("reply"));
    ASSERT_EQ(back.outcome, BackOutcome::written) << text;
    EXPECT_EQ(read_file(back.path), sjis);
    fs::remove(back.path);
  }
  // A byte with no character comes out as the screen shows it.
  write_file(file("reply"), "> a\x85\x40" "b\r\n");
  // The pair 85 40 gives two question marks, one for each byte, not one for the pair.
  ASSERT_TRUE(reply_file_to_utf8(file("reply")));
  EXPECT_EQ(read_file(file("reply")), "> a??b\r\n");
}

TEST_F(EditorCharset, UnconvertibleTextIsReportedByLineAndNothingIsWritten) {
  write_file(file("reply"), "heading\r\n> quote\r\nmy 😀 answer\r\n");
  BackToShiftJis back = reply_file_from_utf8(file("reply"));
  EXPECT_EQ(back.outcome, BackOutcome::unconvertible);
  EXPECT_EQ(back.line, 3u);
  EXPECT_EQ(back.path, "");
  // The conversion is checked before a temporary file is made, so a refusal has nothing to clean
  // up.
  EXPECT_EQ(files_in(scratch()), 0u);
  EXPECT_EQ(reply_file_from_utf8(file("gone")).outcome, BackOutcome::no_text);
}

TEST_F(EditorCharset, PadfileCopyOnlyWhenItComesBackTheSame) {
  struct Case {
    const char* what;
    std::optional<std::string> padfile;  // nothing: no PADFILE yet
    CopyOutcome outcome;
    size_t line;
    std::string copy;
  };
  const Case cases[] = {
      {"ordinary text", to_cp932("一行目\r\n二行目 表\r\n\x1a"), CopyOutcome::ready, 0, "一行目\r\n二行目 表\r\n\x1a"},
      {"no PADFILE yet", std::nullopt, CopyOutcome::ready, 0, ""},
      {"a byte with no character", "one\r\ntwo\x85\x40\r\n", CopyOutcome::not_round_trip, 2, ""},
      // NEC's code for ∵ comes back from UTF-8 as the one of JIS X 0208.
      {"a character with two codes", "one\r\ntwo\r\n\x87\x9a\r\n", CopyOutcome::not_round_trip, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's PADFILE, which the case without one depends on; removing a
    // missing file is no error.
    fs::remove(file("pad"));
    if (c.padfile) write_file(file("pad"), *c.padfile);
    PadfileUtf8Copy copy = make_padfile_utf8_copy(file("pad"));
    EXPECT_EQ(copy.outcome, c.outcome);
    EXPECT_EQ(copy.line, c.line);
    if (c.outcome == CopyOutcome::ready) {
      EXPECT_EQ(read_file(copy.path), c.copy);
      EXPECT_EQ(copy.handed_out, c.copy);
      fs::remove(copy.path);
    }
    EXPECT_EQ(files_in(scratch()), 0u);
  }
}

TEST_F(EditorCharset, EditedPadfileIsReplacedWholeInShiftJisWithCrLf) {
  const std::string old_text = to_cp932("古い行\r\n");
  struct Case {
    const char* what;
    std::string edited;  // the copy after the editor
    WriteBackOutcome outcome;
    std::string padfile;
    size_t line;
  };
  const Case cases[] = {
      {"unchanged", "古い行\r\n", WriteBackOutcome::unchanged, old_text, 0},
      {"a line added", "古い行\r\n新しい行\r\n", WriteBackOutcome::replaced, to_cp932("古い行\r\n新しい行\r\n"), 0},
      {"saved with LF only", "古い行\n表\n", WriteBackOutcome::replaced, to_cp932("古い行\r\n表\r\n"), 0},
      {"a character Shift-JIS lacks", "古い行\r\nok\r\n🍣\r\n", WriteBackOutcome::unconvertible, old_text, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file("pad"), old_text);
    // A replaced PADFILE is a new file, so this mode survives only if it is copied over before the
    // rename.
    ASSERT_EQ(::chmod(file("pad").c_str(), 0640), 0);
    PadfileUtf8Copy copy = make_padfile_utf8_copy(file("pad"));
    ASSERT_EQ(copy.outcome, CopyOutcome::ready);
    // Even the unchanged case rewrites the copy: the outcome depends on comparing its bytes with
    // handed_out, not on whether the file was saved.
    write_file(copy.path, c.edited);
    PadfileWriteBack back = write_back_padfile(file("pad"), copy);
    EXPECT_EQ(back.outcome, c.outcome);
    EXPECT_EQ(back.line, c.line);
    EXPECT_EQ(read_file(file("pad")), c.padfile);
    struct stat st {};
    ASSERT_EQ(::stat(file("pad").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    fs::remove(copy.path);
    // The new PADFILE is made in this same directory, so a leftover one would raise the count.
    EXPECT_EQ(files_in(tmp_.path()), 2u);  // the PADFILE and the scratch directory
  }
}

TEST_F(EditorCharset, PadfileBehindALinkIsReplacedWhereTheLinkPoints) {
  fs::create_directory(file("real"));
  write_file(file("real/pad.txt"), "old\r\n");
  fs::create_symlink(file("real/pad.txt"), file("pad"));
  PadfileUtf8Copy copy = make_padfile_utf8_copy(file("pad"));
  ASSERT_EQ(copy.outcome, CopyOutcome::ready);
  write_file(copy.path, "old\r\n新\r\n");
  EXPECT_EQ(write_back_padfile(file("pad"), copy).outcome, WriteBackOutcome::replaced);
  // Renaming over the link's own name would have put a regular file in its place.
  EXPECT_TRUE(fs::is_symlink(file("pad")));
  EXPECT_EQ(read_file(file("real/pad.txt")), to_cp932("old\r\n新\r\n"));
  EXPECT_EQ(files_in(file("real")), 1u);
  fs::remove(copy.path);
}

TEST_F(EditorCharset, NewPadfileIsCreatedFromTheCopy) {
  // A missing PADFILE reads as empty text, so handed_out is empty and any text the editor saves
  // counts as a change.
  PadfileUtf8Copy copy = make_padfile_utf8_copy(file("pad"));
  ASSERT_EQ(copy.outcome, CopyOutcome::ready);
  write_file(copy.path, "はじめての行\n");
  EXPECT_EQ(write_back_padfile(file("pad"), copy).outcome, WriteBackOutcome::replaced);
  EXPECT_EQ(read_file(file("pad")), to_cp932("はじめての行\r\n"));
  fs::remove(copy.path);
}

}  // namespace
}  // namespace zev
