/*
 * Asks the kernel for the window size; a zero row or column counts as unknown.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

namespace zev {

ScreenSize query_terminal_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace zev
