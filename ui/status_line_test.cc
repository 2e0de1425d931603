/*
 * Checks the page height, the status row and the exact bytes drawn, on a scripted console of a set
 * size.
 */
#include "ui/status_line.h"

#include <gtest/gtest.h>

#include "platform/scripted_console.h"

namespace zev {
namespace {

TEST(StatusLine, PageRowsAndTheRowBelowThem) {
  struct Case {
    const char* name;
    ScreenSize size;
    uint16_t vsize;
    bool vsize_auto;
    uint32_t rows;
    unsigned status_row;
  };
  const Case cases[] = {
      {"fixed page below a taller screen", {25, 80}, 23, false, 23, 24},
      {"fixed page filling the screen", {23, 80}, 23, false, 23, 0},
      {"fixed page taller than the screen", {20, 80}, 23, false, 23, 0},
      {"size not known", {}, 23, false, 23, 0},
      {"auto: rows less one", {40, 120}, 23, true, 39, 40},
      {"auto, size not known: vsize", {}, 23, true, 23, 0},
      {"auto on a one-row screen", {1, 80}, 23, true, 1, 0},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.set_size(c.size);
    Settings settings;
    settings.vsize = c.vsize;
    settings.vsize_auto = c.vsize_auto;
    EXPECT_EQ(page_rows(settings, console), c.rows) << c.name;
    // Takes the expected height, not the computed one, so a wrong page_rows result cannot upset
    // this check.
    EXPECT_EQ(status_row(console, c.rows), c.status_row) << c.name;
  }
}

TEST(StatusLine, ReverseBandWithNoteCutToTheWidth) {
  ScriptedConsole console;
  console.set_size({10, 24});
  console.move_to(3, 7);
  // Drops the bytes of the setup move, so that output holds the status line alone.
  console.take_output();
  draw_status_line(console, 9, StatusLine{"pos", "note", "?:help keys here"});
  // The whole line is 1+3+2+4+2+16 = 28 bytes, cut to 24 after "keys ". The literal is split after
  // \x1b because a 7 or 8 there would join the hex escape.
  EXPECT_EQ(console.output, "\x1b" "7\x1b[10;1H\x1b[7m pos  note  ?:help keys \x1b[m\x1b" "8");
  console.take_output();
  draw_status_line(console, 10, StatusLine{"pos", "", "?"});
  EXPECT_EQ(console.output, "") << "the page takes every row";
}

}  // namespace
}  // namespace zev
