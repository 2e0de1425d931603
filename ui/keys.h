// Key bytes as every screen compares them.
#pragma once

namespace zev {

// Lower-cases a key byte: only "A" to "Z" change, every other byte stays.
inline unsigned char lower_key(unsigned char key) {
  return (key >= 'A' && key <= 'Z') ? static_cast<unsigned char>(key - 'A' + 'a') : key;
}

}  // namespace zev
