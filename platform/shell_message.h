// Texts for the shell that started the program (usage, version, a wrong
// option), written before any screen is opened.
#pragma once

#include <string_view>

namespace zev {

enum class ShellStream { out, err };

// Writes Shift-JIS text to standard output or standard error: as UTF-8 when
// the terminal charset (ZEV_CHARSET, else the locale) is UTF-8, else as it
// is. False when not all of it could be written.
bool write_shell_message(ShellStream stream, std::string_view text);

// Writes bytes as they are (text the user gave, in the shell's charset).
bool write_shell_bytes(ShellStream stream, std::string_view bytes);

}  // namespace zev
