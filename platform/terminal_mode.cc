#include "platform/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zev {

namespace {

int g_fd = -1;
termios g_user_mode{};
volatile sig_atomic_t g_saved = 0;
volatile sig_atomic_t g_raw = 0;
int g_screen_fd = -1;
volatile sig_atomic_t g_alternate = 0;

constexpr char kEnterAlternate[] = "\x1b[?1049h";
constexpr char kLeaveAlternate[] = "\x1b[?1049l";

// Async-signal-safe: write.
void write_sequence(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(g_screen_fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

template <size_t N>
void write_sequence(const char (&s)[N]) {
  write_sequence(s, N - 1);
}

termios raw_mode() {
  termios raw = g_user_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Only async-signal-safe calls: write, tcsetattr, sigaction, sigprocmask,
// raise. The stop happens inside raise; the rest runs after the continue.
// A process group that no shell could continue has its stop discarded
// (ZEV run straight from a terminal emulator or tmux): the program then goes
// on at once, and the continue raised here takes the terminal back for it.
void stop_for_user(int sig) {
  const int saved_errno = errno;
  if (g_raw || g_alternate) put_back_user_terminal();
  struct sigaction dfl {};
  struct sigaction mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(sig);
  sigaction(sig, &mine, nullptr);
  raise(SIGCONT);  // after a real stop it is pending already, and comes once
  errno = saved_errno;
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
  termios raw = raw_mode();
  g_raw = 1;
  tcsetattr(g_fd, discard_input ? TCSAFLUSH : TCSADRAIN, &raw);
}

void restore_user_mode() {
  if (!g_saved) return;
  tcsetattr(g_fd, TCSADRAIN, &g_user_mode);
  g_raw = 0;
}

bool raw_mode_active() { return g_raw != 0; }

// Async-signal-safe (write, tcsetattr): the flags are left as they are.
void put_back_user_terminal() {
  if (g_alternate) write_sequence(kLeaveAlternate);
  if (g_saved) tcsetattr(g_fd, TCSANOW, &g_user_mode);
}

void enter_alternate_screen(int output_fd) {
  if (g_alternate) return;
  g_screen_fd = output_fd;
  write_sequence(kEnterAlternate);
  g_alternate = 1;
}

void leave_alternate_screen() {
  if (!g_alternate) return;
  g_alternate = 0;
  write_sequence(kLeaveAlternate);
}

bool alternate_screen_active() { return g_alternate != 0; }

void install_stop_handler() {
  struct sigaction old {};
  sigaction(SIGTSTP, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = stop_for_user;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void resume_terminal() {
  if (g_raw) {
    termios raw = raw_mode();
    tcsetattr(g_fd, TCSADRAIN, &raw);
  }
  if (g_alternate) write_sequence(kEnterAlternate);
}

bool stop_for_suspend_key(int key) {
  if (!g_saved || (g_user_mode.c_lflag & ISIG) == 0) return false;
  const cc_t suspend = g_user_mode.c_cc[VSUSP];
  if (suspend == _POSIX_VDISABLE || key != suspend) return false;
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return false;
  raise(SIGTSTP);  // the handler's continue takes the terminal back
  return true;
}

}  // namespace zev
