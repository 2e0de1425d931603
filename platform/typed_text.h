// Text the user typed, in the terminal's charset, as the Shift-JIS bytes the
// program works in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal_charset.h"

namespace zev {

// typed as Shift-JIS: converted from UTF-8 when the terminal shows UTF-8,
// taken as it is otherwise. Nothing when it holds a character Shift-JIS
// cannot hold, or bytes that are no UTF-8.
std::optional<std::string> typed_text_to_sjis(std::string_view typed, TerminalCharset charset);

}  // namespace zev
