/*
 * Plays a script of keys to the code under test and records what that code writes and runs. A
 * resize is stored with the position of its key, so read_key sets the new size just before it
 * returns that key.
 */
#include "platform/scripted_console.h"

#include <cstdio>
#include <cstdlib>

namespace zev {

Key ScriptedConsole::read_key() {
  ++keys_read;
  // The first 10000 reads past the end give ESC and the next one aborts. Keys added later do not
  // reset this count.
  if (next_ >= keys_.size()) {
    // A screen that never leaves on ESC would spin here for ever; stop the test instead.
    if (++reads_past_end_ > 10000) {
      std::fputs("ScriptedConsole: script used up and the program keeps reading keys\n", stderr);
      std::abort();
    }
    return static_cast<unsigned char>(kEsc);
  }
  for (const auto& [at, size] : resizes_) {
    if (at == next_) set_screen_size(size);
  }
  return keys_[next_++];
}

void ScriptedConsole::push_resize(ScreenSize size) {
  // The position is taken before the key is added, so it is the index of the kKeyRedraw itself:
  // with three keys in the script, the resize is stored at 3.
  resizes_.emplace_back(keys_.size(), size);
  keys_.push_back(kKeyRedraw);
}

void ScriptedConsole::use_alternate_screen(bool on) {
  output.append(on ? "\x1b[?1049h" : "\x1b[?1049l");
  alternate_screen = on;
}

CommandResult ScriptedConsole::run_command(const std::string& command_line) {
  commands.push_back(command_line);
  if (on_command) on_command(command_line);
  return command_result;
}

std::string ScriptedConsole::take_output() {
  std::string out;
  out.swap(output);
  return out;
}

}  // namespace zev
