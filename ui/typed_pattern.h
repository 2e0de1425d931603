// A search pattern as the user typed it, in the terminal's charset.
#pragma once

#include <string_view>

#include "index/search_pattern.h"
#include "platform/terminal_charset.h"

namespace zev {

// Fills pattern from typed. Returns the message (Shift-JIS) that says why
// it cannot be searched, empty when it can: a character Shift-JIS cannot
// hold, a control byte or a cut character, or nothing but spaces.
std::string_view read_typed_pattern(std::string_view typed, TerminalCharset charset, SearchPattern& pattern);

}  // namespace zev
