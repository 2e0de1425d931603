#include "platform/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace zev {

namespace {

int g_fd = -1;
termios g_user_mode{};
volatile sig_atomic_t g_saved = 0;
volatile sig_atomic_t g_raw = 0;

// SIGPIPE too: output into a closed pipe must not leave the keyboard raw.
constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};

// Only async-signal-safe calls: tcsetattr, sigaction, raise.
void restore_and_die(int sig) {
  if (g_saved) tcsetattr(g_fd, TCSANOW, &g_user_mode);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered, with the default action, once this handler returns
}

}  // namespace

bool save_user_mode(int fd) {
  termios mode{};
  if (!isatty(fd) || tcgetattr(fd, &mode) != 0) return false;
  g_fd = fd;
  g_user_mode = mode;
  g_saved = 1;
  return true;
}

void enter_raw_mode(bool discard_input) {
  if (!g_saved) return;
  termios raw = g_user_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_raw = 1;
  tcsetattr(g_fd, discard_input ? TCSAFLUSH : TCSADRAIN, &raw);
}

void restore_user_mode() {
  if (!g_saved) return;
  tcsetattr(g_fd, TCSADRAIN, &g_user_mode);
  g_raw = 0;
}

bool raw_mode_active() { return g_raw != 0; }

void install_restore_on_signals() {
  struct sigaction action {};
  action.sa_handler = restore_and_die;
  sigfillset(&action.sa_mask);
  for (int sig : kRestoreSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the user's shell ignores (nohup, background jobs) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace zev
