// Terminal events that arrive as signals: a resize (SIGWINCH) and a
// continue after a stop (SIGCONT). Their handlers only note the event and
// write one byte into a pipe, whose read end the key read waits on.
#pragma once

namespace zev {

struct TerminalEvents {
  bool resized = false;
  bool continued = false;
};

// Installs the two handlers (once; later calls change nothing) and returns
// the pipe's non-blocking read end, or -1 when no pipe could be made.
int install_terminal_event_handlers();

// The events noted since the last call; forgets them.
TerminalEvents take_terminal_events();

}  // namespace zev
