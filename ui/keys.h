// Keys as every screen compares them.
#pragma once

#include <string_view>

#include "platform/ascii_case.h"
#include "platform/key.h"

namespace zev {

// Lower-cases a key: only "A" to "Z" change, every other byte and every
// named key stays.
inline Key lower_key(Key key) {
  return key >= 0 && key <= 0xFF ? ascii_lower(static_cast<unsigned char>(key)) : key;
}

// The keys a screen takes, by the names the manual page gives them
// (letters and digits as typed; Enter, ESC, Up, Down, Left, Right),
// separated by spaces, under the screen's heading in the page's KEYS.
struct ScreenKeys {
  std::string_view screen;
  std::string_view names;
};

// Every key of every screen. A key added to a screen is added here; the
// manual page's test then asks for it in that screen's part of KEYS.
inline constexpr ScreenKeys kScreenKeys[] = {
    {"List", "x 2 Down e 8 Up d 6 Right s 4 Left Enter 5 q ESC"},
    {"Viewer", "x 2 Down d 6 Right s 4 Left ESC r c p"},
    {"Confirmation box", "y n q ESC 4 6 Left Right Enter 5"},
};

}  // namespace zev
