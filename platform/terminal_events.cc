#include "platform/terminal_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zev {

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

// Only async-signal-safe calls: write. errno is kept for the code it cut into.
void note_event(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) g_resized = 1;
  if (sig == SIGCONT) g_continued = 1;
  const char byte = 0;
  // A full pipe already holds a wake-up: the byte may be lost.
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

bool make_pipe() {
  if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) == 0) return true;
  g_pipe[0] = g_pipe[1] = -1;
  return false;
}

}  // namespace

int install_terminal_event_handlers() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  if (!make_pipe()) return -1;
  struct sigaction action {};
  action.sa_handler = note_event;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on where they were; only the key wait wakes.
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  sigaction(SIGCONT, &action, nullptr);
  return g_pipe[0];
}

TerminalEvents take_terminal_events() {
  TerminalEvents events;
  if (g_resized != 0) {
    g_resized = 0;
    events.resized = true;
  }
  if (g_continued != 0) {
    g_continued = 0;
    events.continued = true;
  }
  return events;
}

}  // namespace zev
