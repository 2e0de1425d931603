/*
 * Converts typed UTF-8 to Shift-JIS, or refuses it whole.
 */
#include "platform/typed_text.h"

#include "platform/charset_conversion.h"

namespace zev {

std::optional<std::string> typed_text_to_sjis(std::string_view typed, TerminalCharset charset) {
  if (charset != TerminalCharset::utf8) return std::string(typed);
  ConvertedText converted = convert_text(SourceCharset::utf8, typed);
  // One replaced character refuses everything, so no substitute passes for typed text.
  if (converted.replaced > 0) return std::nullopt;
  return std::move(converted.text);
}

}  // namespace zev
