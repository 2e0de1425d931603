// Which charset the user's terminal shows: the one decision the screen and
// the files handed to the editor both follow.
#pragma once

#include <optional>

namespace zev {

enum class TerminalCharset {
  shift_jis,  // bytes go out as they are
  utf8,       // Shift-JIS text is converted to UTF-8 for the terminal and the editor
};

// The charset that a ZEV_CHARSET value names: "utf-8" or "utf8", "sjis" or
// "shift_jis" (any case); nothing for a null or any other value.
std::optional<TerminalCharset> parse_charset_name(const char* value);

// ZEV_CHARSET when it names a charset; otherwise UTF-8 when the user's locale
// uses it, else Shift-JIS.
TerminalCharset terminal_charset();

}  // namespace zev
