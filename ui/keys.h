// Key bytes as every screen compares them.
#pragma once

#include "platform/ascii_case.h"

namespace zev {

// Lower-cases a key byte: only "A" to "Z" change, every other byte stays.
inline unsigned char lower_key(unsigned char key) { return ascii_lower(key); }

}  // namespace zev
