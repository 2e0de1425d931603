// A console for tests: keys come from a script, every byte written is kept.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace zev {

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(const std::string& keys = {}) { push_keys(keys); }

  // Returns the next scripted key; ESC once the script is used up, as a
  // terminal at end of input does.
  Key read_key() override;
  void flush() override { ++flushes; }
  // Records the command line, calls on_command when one is set, and
  // returns command_result.
  CommandResult run_command(const std::string& command_line) override;
  void restore() override { ++restores; }
  bool output_is_terminal() const override { return terminal; }
  bool shows_utf8() const override { return utf8; }

  // Adds keys to the end of the script; bytes from 0x80 on are the keys
  // 0x80 to 0xFF, as a terminal gives them.
  void push_keys(const std::string& keys) {
    for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
  }
  // Adds one key, a byte or a named key, to the end of the script.
  void push_key(Key key) { keys_.push_back(key); }
  // Adds a resize to the end of the script: the screen takes size, and
  // read_key gives kKeyRedraw.
  void push_resize(ScreenSize size);
  // The screen's size from now on (not known unless set).
  void set_size(ScreenSize size) { set_screen_size(size); }
  // Number of scripted keys not read yet.
  size_t keys_left() const { return keys_.size() - next_; }
  // Returns what was written since the last take_output() and forgets it.
  std::string take_output();

  std::string output;                   // every byte written, in order
  std::vector<std::string> commands;    // command lines run, in order
  std::function<void(const std::string&)> on_command;
  CommandResult command_result;  // what every command ends with
  int flushes = 0;
  int restores = 0;
  int keys_read = 0;
  bool terminal = false;  // what output_is_terminal() answers
  bool utf8 = false;      // what shows_utf8() answers
  bool alternate_screen = false;

 protected:
  void emit_control(std::string_view bytes) override { output.append(bytes); }
  void emit_text(std::string_view bytes) override { output.append(bytes); }
  // Writes the sequences a terminal gets, so tests see where they fall.
  void use_alternate_screen(bool on) override;

 private:
  std::vector<Key> keys_;
  std::vector<std::pair<size_t, ScreenSize>> resizes_;  // key position, new size
  size_t next_ = 0;
  int reads_past_end_ = 0;
};

}  // namespace zev
