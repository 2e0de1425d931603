/*
 * Turns typed text into a search pattern by converting it to Shift-JIS and then parsing it, with a
 * separate message for a failure of either step.
 */
#include "ui/typed_pattern.h"

#include <optional>
#include <string>

#include "platform/sjis_texts.h"
#include "platform/typed_text.h"

namespace zev {

std::string_view read_typed_pattern(std::string_view typed, TerminalCharset charset, SearchPattern& pattern) {
  std::optional<std::string> sjis = typed_text_to_sjis(typed, charset);
  if (!sjis) return sjis::kPatternNotSjis;
  switch (parse_search_pattern(*sjis, pattern)) {
    case PatternError::none: return {};
    // Both errors share the message below.
    case PatternError::empty:
    case PatternError::broken_text: break;
  }
  return sjis::kPatternBroken;
}

}  // namespace zev
