// ASCII case as keys, zev.cfg keys and conference names compare it: only
// "A" to "Z" change, so no byte of a Shift-JIS character is touched.
#pragma once

#include <cstddef>
#include <string_view>

namespace zev {

inline unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// True when a and b are the same bytes once every "A" to "Z" is lowered.
inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace zev
