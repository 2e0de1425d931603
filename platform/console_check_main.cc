// zev-console-check: drives the terminal console the way the screens do, for
// the end-to-end tests in tmux.
//   fatal      read one key, then end through fatal_exit
//   wait       read one key (the test sends a signal instead), then end
//   keys       show the code of each key read, until q
//   text       draw Shift-JIS samples one by one, a key after each
//   run CMD    run CMD through the command runner, then read one key
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/fatal_exit.h"
#include "platform/sjis_texts.h"
#include "platform/terminal_console.h"

namespace {

void show_key(zev::Console& console, zev::Key key) {
  char line[32];
  std::snprintf(line, sizeof line, "key=%02x\n", key);
  console.write_text(line);
}

// Each sample alone on row 1, the cursor left behind it: its column tells
// how wide the terminal drew the sample.
void draw_samples(zev::Console& console) {
  const std::string_view samples[] = {
      zev::sjis::kSubjectLabel,             // kanji and ASCII: 6 columns
      zev::sjis::kNoteMark,                 // ambiguous width: 2 columns
      zev::sjis::kNoteMark.substr(0, 1),    // lead byte cut off: 1 column
      "a\x1b[31mb",                         // ESC in text is not obeyed: 7 columns
  };
  int n = 0;
  for (std::string_view sample : samples) {
    console.clear_screen();
    console.move_to(2, 1);
    char label[32];
    std::snprintf(label, sizeof label, "sample %d", ++n);
    console.write_text(label);
    console.move_to(1, 1);
    console.write_text(sample);
    console.read_key();
  }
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
      zev::Key key = console->read_key();
      show_key(*console, key);
      if (key == 'q') break;
    }
  } else if (mode == "text") {
    draw_samples(*console);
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
