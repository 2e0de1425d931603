// Keys as every screen compares them.
#pragma once

#include "platform/ascii_case.h"
#include "platform/key.h"

namespace zev {

// Lower-cases a key: only "A" to "Z" change, every other byte and every
// named key stays.
inline Key lower_key(Key key) {
  return key >= 0 && key <= 0xFF ? ascii_lower(static_cast<unsigned char>(key)) : key;
}

}  // namespace zev
