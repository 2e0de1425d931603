/*
 * Types byte strings into a LineEditor and checks the text kept, the outcome of the last key and
 * what the prompt shows. The kept text is compared in the terminal's charset, the shown text in
 * Shift-JIS.
 */
#include "ui/line_editor.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"
#include "platform/scripted_console.h"

namespace zev {
namespace {

EditOutcome type(LineEditor& editor, const std::string& keys) {
  EditOutcome last = EditOutcome::editing;
  // Without the cast a byte from 0x80 up would be negative where char is signed, and feed would
  // drop it.
  for (char c : keys) last = editor.feed(static_cast<unsigned char>(c));
  return last;
}

TEST(LineEditorTest, EditsWithBackspaceAndCtrlU) {
  struct Case {
    TerminalCharset charset;
    std::string keys;
    std::string text;
    EditOutcome outcome;
  } cases[] = {
      {TerminalCharset::utf8, "kyoto\r", "kyoto", EditOutcome::accepted},
      {TerminalCharset::utf8, "kyotx\x7fo", "kyoto", EditOutcome::editing},
      {TerminalCharset::utf8, "ab\x08\x08\x08", "", EditOutcome::editing},      // Backspace on nothing
      {TerminalCharset::utf8, "old\x15new", "new", EditOutcome::editing},        // Ctrl-U clears
      {TerminalCharset::utf8, "a\x01\x1f" "b", "ab", EditOutcome::editing},      // other controls do nothing
      {TerminalCharset::utf8, "x\x1b", "x", EditOutcome::cancelled},
      {TerminalCharset::utf8, "京都\x7f", "京", EditOutcome::editing},            // a whole UTF-8 character
      {TerminalCharset::shift_jis, testing::to_cp932("京都") + "\x7f", testing::to_cp932("京"), EditOutcome::editing},
      {TerminalCharset::shift_jis, testing::to_cp932("ア") + "A\x7f\x7f", "", EditOutcome::editing},
  };
  // In the last case the second byte of ア equals "A", so only a scan from the start tells that the
  // first Backspace removes one byte and the second two.
  for (const Case& c : cases) {
    LineEditor editor(c.charset);
    EXPECT_EQ(type(editor, c.keys), c.outcome) << c.keys;
    EXPECT_EQ(editor.text(), c.text) << c.keys;
  }
}

TEST(LineEditorTest, ShowsShiftJisAndLeavesAnUnfinishedCharacterOut) {
  LineEditor editor(TerminalCharset::utf8, 8);
  type(editor, "\xe4\xba\xac\xe9");  // 京 and the first byte of 都
  EXPECT_EQ(editor.shown_text(), testing::to_cp932("京"));
  // The two characters take 6 bytes, so "ab" fills the limit and "cdef" is dropped.
  type(editor, "\x83\xbd" "abcdef");   // 都 ends; the text is kept to 8 bytes
  EXPECT_EQ(editor.text(), "京都ab");
  ScriptedConsole console;
  draw_prompt(console, 24, "/", editor);
  EXPECT_EQ(console.take_output(), "\x1b[24;1H\x1b[m\x1b[K/" + testing::to_cp932("京都") + "ab");
}

}  // namespace
}  // namespace zev
