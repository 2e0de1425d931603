// The page height when zev.cfg gives none: rows of a list page, and the
// last row of the viewer, on a terminal of 24 rows.
#pragma once

#include <cstdint>

namespace zev {

inline constexpr uint16_t kDefaultVsize = 23;

}  // namespace zev
