/*
 * Draws a framed box over the current screen, either as a notice that any key closes or as a
 * question answered with yes, no or quit. Both share the frame, which starts at row 8 and grows
 * downwards by extra_rows. The frame must be drawn first, because the texts and the choice row are
 * written into it. ask_confirm then loops: draw the choice, read a key, and move, redraw or
 * return.
 */
#include "ui/confirm_box.h"

#include <string>

#include "platform/shift_jis.h"
#include "platform/sjis_texts.h"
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
// Indexed by the choice. Each column is one to the left of the word in kChoiceLine, so the
// brackets fall on spaces: YES is at offset 14, column 33, and "[YES]" starts at 32.
constexpr Bracketed kBracketed[] = {{32, "[YES]"}, {38, "[NO]"}, {42, "[QUIT]"}};

// extra_rows: rows added inside the frame above the question.
void draw_frame(Console& console, unsigned extra_rows) {
  console.set_style(TextStyle::box_frame);
  // Without extra rows the frame covers rows 8 to 11: edge, question, choice, edge.
  const unsigned last = 3 + extra_rows;
  for (unsigned i = 0; i <= last; ++i) {
    console.move_to(kTopRow + i, kFrameColumn);
    console.write_text(i == 0 || i == last ? kFrameEdge : kFrameSide);
  }
  console.set_style(TextStyle::normal);
}

// A text cut or padded to the inside width; the cut counts bytes.
void draw_inside(Console& console, unsigned row, std::string_view text) {
  std::string shown(text.substr(0, kInsideWidth));
  shown.resize(kInsideWidth, ' ');
  console.move_to(row, kInsideColumn);
  console.write_text(shown);
}

// The plain line wipes the old brackets; the line end after the bracketed
// word leaves the cursor at the start of the frame's bottom row.
void draw_choice(Console& console, unsigned choice_row, int choice) {
  console.move_to(choice_row, kInsideColumn);
  console.write_text(kChoiceLine);
  console.set_style(TextStyle::box_choice);
  const Bracketed& bracketed = kBracketed[choice];
  console.move_to(choice_row, bracketed.column);
  console.write_text(bracketed.text);
  console.write_text("\n");
  console.set_style(TextStyle::normal);
}

// lines broken into rows of the inside width, as many as fit.
std::vector<std::string_view> notice_rows(const std::vector<std::string>& lines) {
  constexpr size_t kMostRows = 8;
  std::vector<std::string_view> rows;
  for (std::string_view line : lines) {
    // The body runs once even for an empty line, which thus keeps a blank row. The rows are views
    // into lines, so lines must outlive them.
    do {
      const size_t cut = cut_on_char_boundary(line.data(), line.size(), kInsideWidth);
      if (rows.size() < kMostRows) rows.push_back(line.substr(0, cut));
      line.remove_prefix(cut);
    } while (!line.empty());
  }
  return rows;
}

}  // namespace

void show_notice(Console& console, const std::vector<std::string>& lines) {
  std::vector<std::string_view> rows = notice_rows(lines);
  rows.push_back(sjis::kPressAnyKey);
  // An empty notice has just the key prompt; the test keeps 1 - 2 from wrapping around. Three
  // lines and the prompt give 2 extra rows.
  const unsigned extra_rows = rows.size() > 2 ? static_cast<unsigned>(rows.size() - 2) : 0;
  draw_frame(console, extra_rows);
  for (size_t i = 0; i < rows.size(); ++i) draw_inside(console, kQuestionRow + static_cast<unsigned>(i), rows[i]);
  console.flush();
  console.read_key();
}

int ask_confirm(Console& console, std::string_view question, std::string_view note,
                const std::function<void()>& draw_behind) {
  const unsigned extra_rows = note.empty() ? 0 : 1;
  auto draw_box = [&] {
    draw_frame(console, extra_rows);
    if (!note.empty()) draw_inside(console, kQuestionRow, note);
    draw_inside(console, kQuestionRow + extra_rows, question);
  };
  draw_box();
  int choice = kAnswerYes;
  for (;;) {
    draw_choice(console, kChoiceRow + extra_rows, choice);
    switch (lower_key(console.read_key())) {
      // The box goes on top, so what lies behind it is drawn first; the choice made so far is
      // kept.
      case kKeyRedraw:
        if (draw_behind) draw_behind();
        draw_box();
        break;
      case 'q':
      case kEsc: return kAnswerQuit;
      case 'n': return kAnswerNo;
      case 'y': return kAnswerYes;
      case '5':
      case kEnter: return choice;
      case '6': choice = (choice + 1) % 3; break;
      // Adding 2 modulo 3 steps back by one without going negative: from 0 to 2, from 2 to 1.
      case '4': choice = (choice + 2) % 3; break;
      default: break;
    }
  }
}

}  // namespace zev
