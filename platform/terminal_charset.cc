/*
 * Settles the terminal's charset from ZEV_CHARSET first and from the user's locale second.
 */
#include "platform/terminal_charset.h"

#include <strings.h>

#include <cstdlib>

#include "platform/display_charset.h"

namespace zev {

std::optional<TerminalCharset> parse_charset_name(const char* value) {
  if (value == nullptr) return std::nullopt;
  for (const char* name : {"utf-8", "utf8"}) {
    if (strcasecmp(value, name) == 0) return TerminalCharset::utf8;
  }
  for (const char* name : {"sjis", "shift_jis"}) {
    if (strcasecmp(value, name) == 0) return TerminalCharset::shift_jis;
  }
  return std::nullopt;
}

TerminalCharset terminal_charset() {
  // An unset variable arrives as null and an unknown name gives no value, so both fall through to
  // the locale.
  if (auto chosen = parse_charset_name(std::getenv("ZEV_CHARSET"))) return *chosen;
  return user_locale_is_utf8() ? TerminalCharset::utf8 : TerminalCharset::shift_jis;
}

}  // namespace zev
