// A key as the screens read it: a byte as typed (0 to 255), or one of the
// named keys above the byte range that terminals send as escape sequences.
#pragma once

namespace zev {

using Key = int;

inline constexpr Key kKeyPageUp = 0x101;
inline constexpr Key kKeyPageDown = 0x102;
inline constexpr Key kKeyHome = 0x103;
inline constexpr Key kKeyEnd = 0x104;
// Not typed: the terminal changed its size, or the program was continued
// after a stop. The screen on show draws itself again at the current size.
inline constexpr Key kKeyRedraw = 0x1FF;

}  // namespace zev
