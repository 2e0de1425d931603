// The size of the user's terminal, in character cells.
#pragma once

namespace zev {

// Rows and columns of a screen; 0 for either means it is not known.
struct ScreenSize {
  unsigned rows = 0;
  unsigned columns = 0;
  bool known() const { return rows > 0 && columns > 0; }
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The size of the terminal on fd as the terminal reports it now; not known
// when fd is not a terminal or reports no size.
ScreenSize query_terminal_size(int fd);

}  // namespace zev
