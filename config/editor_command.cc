#include "config/editor_command.h"

#include <cstdlib>
#include <cstring>

namespace zev {

namespace {

// The user's own editor when zev.cfg names none.
std::string_view fallback_editor() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "vi";
}

// path as one /bin/sh word: in single quotes, each of its own quotes
// written as '\''.
std::string shell_quote_path(std::string_view path) {
  std::string quoted = "'";
  // A leading "-" would be read by the editor as an option.
  if (!path.empty() && path.front() == '-') quoted += "./";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string editor_command(const Settings& settings, std::string_view path) {
  std::string_view editor(settings.editor, strnlen(settings.editor, sizeof settings.editor));
  std::string command(editor.empty() ? fallback_editor() : editor);
  command += ' ';
  // No path, no argument: the editor then starts on an empty buffer.
  if (!path.empty()) command += shell_quote_path(path);
  return command;
}

}  // namespace zev
