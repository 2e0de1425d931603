// ASCII case as keys, zev.cfg keys and conference names compare it: only
// "A" to "Z" change, so no byte of a Shift-JIS character is touched.
#pragma once

namespace zev {

inline unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace zev
