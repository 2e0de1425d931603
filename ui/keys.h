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
// (letters, digits and "?" as typed; Enter, ESC, Space, Up, Down, Left,
// Right, PgUp, PgDn, Home, End, Ctrl-Z),
// separated by spaces, under the screen's heading in the page's KEYS.
struct ScreenKeys {
  std::string_view screen;
  std::string_view names;
};

// Every key of every screen. A key added to a screen is added here:
// screen_keys_test.cc tries every key on each screen and holds this list to
// what the screen does, and the manual page's test asks for each key in that
// screen's part of KEYS. Letters stand for both cases: the list's N, which
// steps back where n steps on, is named by n. Ctrl-Z is taken by the
// terminal console before any screen sees it (it stops the program).
inline constexpr ScreenKeys kScreenKeys[] = {
    {"List", "x 2 Down e 8 Up d 6 Right PgDn s 4 Left PgUp Home End Enter 5 / n l q ESC ? Ctrl-Z"},
    {"Viewer", "x 2 Down Space PgDn d 6 Right s 4 Left ESC r c p ? b PgUp Home q / n Ctrl-Z"},
    {"Confirmation box", "y n q ESC 4 6 Left Right Enter 5"},
};

}  // namespace zev
