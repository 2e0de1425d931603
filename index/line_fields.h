// Small searches over one line of the log that never look past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/decimal_number.h"

namespace zev {

inline constexpr size_t kNotFound = std::string_view::npos;

// The part of text from `from` on; empty when from is kNotFound or past the end.
inline std::string_view rest_from(std::string_view text, size_t from) {
  return from < text.size() ? text.substr(from) : std::string_view{};
}

// Position of the first c in text at or after from, or kNotFound.
inline size_t find_from(std::string_view text, char c, size_t from) {
  return from < text.size() ? text.find(c, from) : kNotFound;
}

// Position of the first pair of consecutive spaces at or after from, or kNotFound.
inline size_t find_double_space(std::string_view text, size_t from) {
  return from < text.size() ? text.find("  ", from) : kNotFound;
}

}  // namespace zev
