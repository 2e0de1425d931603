// zev-console-check: drives the terminal console the way the screens do, for
// the end-to-end tests in tmux.
//   fatal      read one key, then end through fatal_exit
//   wait       read one key (the test sends a signal instead), then end
//   keys       show the code of each key read, until q
//   text       draw Shift-JIS text between column markers, read a key
//   run CMD    run CMD through the command runner, then read one key
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/sjis_texts.h"
#include "platform/terminal_console.h"

namespace {

void show_key(zev::Console& console, unsigned char key) {
  char line[32];
  std::snprintf(line, sizeof line, "key=%02x\n", key);
  console.write_text(line);
}

void draw_text(zev::Console& console) {
  console.write_control("\x1b[2J");
  console.move_to(3, 1);
  // Each marker line must keep the bar in column 11 whatever the text.
  console.write_text("|");
  console.write_text(zev::sjis::kSubjectLabel);  // 6 bytes, 6 columns
  console.write_text("   |\n");
  console.write_text("|");
  console.write_text(zev::sjis::kNoteMark);  // ambiguous width, 2 columns
  console.write_text("       |\n");
  console.write_text("|");
  console.write_text(zev::sjis::kNoteMark.substr(0, 1));  // lead byte cut off
  console.write_text("        |\n");
  console.write_text("|ab\x1b[31mcd");  // an ESC in text must not colour anything
  console.write_text("   |\n");
  console.write_text("drawn\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::unique_ptr<zev::Console> console = zev::open_terminal_console();
  if (mode == "fatal") {
    console->write_text("ready for a key\n");
    show_key(*console, console->read_key());
    zev::fatal_exit(*console, "fatal exit\n");
  }
  if (mode == "wait") {
    console->write_text("ready for a key\n");
    show_key(*console, console->read_key());
  } else if (mode == "keys") {
    console->write_text("ready for keys\n");
    for (int i = 0; i < 200; ++i) {
      unsigned char key = console->read_key();
      show_key(*console, key);
      if (key == 'q') break;
    }
  } else if (mode == "text") {
    draw_text(*console);
    console->read_key();
  } else if (mode == "run" && argc > 2) {
    console->write_text("running\n");
    console->run_command(argv[2]);
    console->write_text("back, ready for a key\n");
    show_key(*console, console->read_key());
  } else {
    std::fprintf(stderr, "usage: zev-console-check fatal|wait|keys|text|run CMD\n");
    return 2;
  }
  console->write_text("done\n");
  console->restore();
  return 0;
}
