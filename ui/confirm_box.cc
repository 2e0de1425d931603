#include "ui/confirm_box.h"

#include <string>

#include "ui/keys.h"

namespace zev {

namespace {

constexpr unsigned kTopRow = 8;
constexpr unsigned kFrameColumn = 18;
constexpr unsigned kInsideColumn = 19;
constexpr unsigned kQuestionRow = 9;
constexpr unsigned kChoiceRow = 10;
constexpr size_t kInsideWidth = 37;

constexpr std::string_view kFrameEdge = "+-------------------------------------+";
constexpr std::string_view kFrameSide = "|                                     |";
constexpr std::string_view kChoiceLine = "              YES   NO  QUIT         ";

struct Bracketed {
  unsigned column;
  std::string_view text;
};
constexpr Bracketed kBracketed[] = {{32, "[YES]"}, {38, "[NO]"}, {42, "[QUIT]"}};

void draw_frame(Console& console) {
  console.set_style(TextStyle::box_frame);
  constexpr std::string_view rows[] = {kFrameEdge, kFrameSide, kFrameSide, kFrameEdge};
  for (unsigned i = 0; i < 4; ++i) {
    console.move_to(kTopRow + i, kFrameColumn);
    console.write_text(rows[i]);
  }
  console.set_style(TextStyle::normal);
}

// The question cut or padded to the inside width; the cut counts bytes.
void draw_question(Console& console, std::string_view question) {
  std::string shown(question.substr(0, kInsideWidth));
  shown.resize(kInsideWidth, ' ');
  console.move_to(kQuestionRow, kInsideColumn);
  console.write_text(shown);
}

// The plain line wipes the old brackets; the line end after the bracketed
// word leaves the cursor at the start of the frame's bottom row.
void draw_choice(Console& console, int choice) {
  console.move_to(kChoiceRow, kInsideColumn);
  console.write_text(kChoiceLine);
  console.set_style(TextStyle::box_choice);
  const Bracketed& bracketed = kBracketed[choice];
  console.move_to(kChoiceRow, bracketed.column);
  console.write_text(bracketed.text);
  console.write_text("\n");
  console.set_style(TextStyle::normal);
}

}  // namespace

int ask_confirm(Console& console, std::string_view question) {
  draw_frame(console);
  draw_question(console, question);
  int choice = kAnswerYes;
  for (;;) {
    draw_choice(console, choice);
    switch (lower_key(console.read_key())) {
      case 'q':
      case kEsc: return kAnswerQuit;
      case 'n': return kAnswerNo;
      case 'y': return kAnswerYes;
      case '5':
      case kEnter: return choice;
      case '6': choice = (choice + 1) % 3; break;
      case '4': choice = (choice + 2) % 3; break;
      default: break;
    }
  }
}

}  // namespace zev
