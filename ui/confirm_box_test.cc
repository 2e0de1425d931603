/*
 * Drives ask_confirm and show_notice with scripted keys and checks the answer, the bytes written
 * and the keys left unread. The expected output is put together from the frame constants and
 * choice_drawing, which fix the layout: frame from row 8, column 18, text from row 9, column 19. A
 * change to the box's position, width, colours or drawing order has to be made in these strings
 * too.
 */
#include "ui/confirm_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

// 37 dashes between the corners: the inside is 37 bytes wide, columns 19 to 55, and text drawn
// there is padded to that width with spaces.
const std::string kEdge = "+-------------------------------------+";
const std::string kSide = "|                                     |";
// The words lie at offsets 14, 20 and 24, so from column 19 they start at columns 33, 39 and 43. A
// bracket opens one column before its word, hence 32, 38 and 42 in the tests.
const std::string kChoices = "              YES   NO  QUIT         ";

// One drawing of the choice line: the plain words, then the chosen one written over them with
// brackets. The row is fixed at 10, so it fits only a box without a note.
std::string choice_drawing(const std::string& bracket_at) {
  return "\x1b[10;19H" + kChoices + "\x1b[33m" + bracket_at + "\n\x1b[m";
}

TEST(ConfirmBox, FirstDrawingIsFrameQuestionAndYesBracketed) {
  ScriptedConsole console("y");
  EXPECT_EQ(ask_confirm(console, "Write?"), kAnswerYes);
  std::string expected = "\x1b[31m"
                         "\x1b[8;18H" + kEdge + "\x1b[9;18H" + kSide + "\x1b[10;18H" + kSide + "\x1b[11;18H" + kEdge +
                         "\x1b[m"
                         "\x1b[9;19HWrite?                               " +
                         choice_drawing("\x1b[10;32H[YES]");
  EXPECT_EQ(console.output, expected);
}

TEST(ConfirmBox, NoteTakesARowAboveTheQuestion) {
  ScriptedConsole console("n");
  EXPECT_EQ(ask_confirm(console, "Again?", "Line 3 cannot be kept"), kAnswerNo);
  // The top edge stays on row 8 and the rest moves down by one, which puts the choices on row 11,
  // where choice_drawing cannot be used.
  std::string expected = "\x1b[31m"
                         "\x1b[8;18H" + kEdge + "\x1b[9;18H" + kSide + "\x1b[10;18H" + kSide + "\x1b[11;18H" + kSide +
                         "\x1b[12;18H" + kEdge +
                         "\x1b[m"
                         "\x1b[9;19HLine 3 cannot be kept                " +
                         "\x1b[10;19HAgain?                               " +
                         "\x1b[11;19H" + kChoices + "\x1b[33m\x1b[11;32H[YES]\n\x1b[m";
  EXPECT_EQ(console.output, expected);
}

TEST(ConfirmBox, MovingRedrawsOnlyTheChoiceLine) {
  ScriptedConsole console("6z4\r");
  ask_confirm(console, "q");
  std::string out = console.output;
  // Four drawings: YES at the start, NO after 6, NO again after the unknown z, YES after 4. Enter
  // ends the box without another.
  std::string tail = choice_drawing("\x1b[10;32H[YES]") + choice_drawing("\x1b[10;38H[NO]") +
                     choice_drawing("\x1b[10;38H[NO]") + choice_drawing("\x1b[10;32H[YES]");
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("\x1b[8;18H"), out.rfind("\x1b[8;18H")) << "frame drawn once";
}

TEST(ConfirmBox, QuitBracketSitsAroundItsWord) {
  // One step left from YES wraps round to QUIT.
  ScriptedConsole console("4\r");
  EXPECT_EQ(ask_confirm(console, ""), kAnswerQuit);
  EXPECT_NE(console.output.find(choice_drawing("\x1b[10;42H[QUIT]")), std::string::npos);
}

TEST(ConfirmBox, QuestionIsCutAtThirtySevenBytes) {
  std::string question(37, 'a');
  question += "\x82\xa0zz";  // the cut falls before this character
  ScriptedConsole console("n");
  ask_confirm(console, question);
  // The move to row 10 comes right after the 37th byte, so nothing of the rest was written.
  EXPECT_NE(console.output.find("\x1b[9;19H" + std::string(37, 'a') + "\x1b[10;19H"), std::string::npos);
}

TEST(ConfirmBox, KeyTable) {
  struct Case {
    std::string keys;
    int answer;
  } cases[] = {
      {"\r", kAnswerYes},    {"5", kAnswerYes},     {"6\r", kAnswerNo},    {"66\r", kAnswerQuit},
      {"666\r", kAnswerYes}, {"4\r", kAnswerQuit},  {"44\r", kAnswerNo},   {"444\r", kAnswerYes},
      {"y", kAnswerYes},     {"Y", kAnswerYes},     {"n", kAnswerNo},      {"N", kAnswerNo},
      {"q", kAnswerQuit},    {"Q", kAnswerQuit},    {"\x1b", kAnswerQuit}, {"6y", kAnswerYes},
      {"4n", kAnswerNo},     {"sdex82\r", kAnswerYes},  // only the keypad digits move the choice
      {std::string("6a?\0\xff" "5", 6), kAnswerNo},    // unknown keys keep it
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.keys);
    EXPECT_EQ(ask_confirm(console, "?"), c.answer) << "keys " << c.keys;
    // A key left over would mean that the box closed too early, before the key meant to answer it.
    EXPECT_EQ(console.keys_left(), 0u) << "keys " << c.keys;
  }
}

// After a resize the screen behind is drawn first, then the whole box with
// the choice as it stood.
TEST(ConfirmBox, ResizeDrawsTheScreenBehindAndTheBoxAgain) {
  ScriptedConsole console("6");
  console.push_resize({30, 100});
  console.push_keys("\r");
  int behind = 0;
  // The callback's clear marks in the output where the screen behind was drawn; the count of 1
  // shows that the first drawing does not call it.
  EXPECT_EQ(ask_confirm(console, "Write?", {}, [&] {
              ++behind;
              console.clear_screen();
            }),
            kAnswerNo);
  EXPECT_EQ(behind, 1);
  const std::string out = console.output;
  const size_t clear = out.find("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  const std::string box_again = "\x1b[31m\x1b[8;18H" + kEdge + "\x1b[9;18H" + kSide + "\x1b[10;18H" + kSide +
                                "\x1b[11;18H" + kEdge + "\x1b[m\x1b[9;19HWrite?" + std::string(31, ' ') +
                                choice_drawing("\x1b[10;38H[NO]");
  EXPECT_EQ(out.substr(clear + 4), box_again);
}

// A notice: its lines broken into rows of the box, a Shift-JIS character
// never cut, then the row asking for a key; one key ends it.
TEST(NoticeBox, LinesAreBrokenIntoRowsAndOneKeyEndsIt) {
  ScriptedConsole console("xy");
  // A cut at 37 bytes would split the pair, so this row ends after 36 and the pair opens the next
  // one.
  const std::string long_path = "/" + std::string(35, 'p') + "\x82\xa0" + "tail";  // the pair at bytes 36, 37
  show_notice(console, {"Short", long_path});
  EXPECT_EQ(console.keys_left(), 1u);
  const std::string rows[] = {"Short", "/" + std::string(35, 'p'), "\x82\xa0tail", std::string(sjis::kPressAnyKey)};
  unsigned row = 9;
  for (const std::string& text : rows) {
    std::string padded = text;
    padded.resize(37, ' ');
    const std::string drawn = "\x1b[" + std::to_string(row++) + ";19H" + padded;
    EXPECT_NE(console.output.find(drawn), std::string::npos) << text;
  }
  EXPECT_NE(console.output.find("\x1b[13;18H" + kEdge), std::string::npos) << "the frame holds the four rows";

  ScriptedConsole many(" ");
  // Eight of the 20 lines fill rows 9 to 16, which leaves row 17 for the key row.
  show_notice(many, std::vector<std::string>(20, "line"));
  EXPECT_NE(many.output.find("\x1b[17;19H" + std::string(sjis::kPressAnyKey)), std::string::npos)
      << "eight rows at most, then the key row";
}

}  // namespace
}  // namespace zev
