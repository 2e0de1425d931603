#include "platform/fatal_signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/clear_screen.h"
#include "platform/command_runner.h"
#include "platform/run_files.h"
#include "platform/terminal_mode.h"

namespace zev {

namespace {

// SIGPIPE too: output into a closed pipe must not leave the keyboard raw.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};

volatile sig_atomic_t g_screen_fd = -1;

// The command runs in this process's group, as with system(). When that
// group is this run's own job, the signal goes to the whole group, so that
// the editor gets it even when the shell did not exec it; otherwise (started
// from a script, whose group it shares) only to the shell.
void end_command(int sig, pid_t shell) {
  if (::getpgrp() == ::getpid()) {
    ::kill(0, sig);  // reaches this process too: pending until the handler ends
  } else {
    ::kill(shell, sig);
  }
  while (::waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Only async-signal-safe calls: kill, waitpid, write, tcsetattr, unlink,
// sigaction, raise.
void end_on_signal(int sig) {
  const pid_t shell = running_command_pid();
  if (shell > 0) end_command(sig, shell);
  // Cleared as at a normal end: ZEV's screen, or its editor's, is no use
  // now. On the alternate screen, leaving it is enough.
  const int screen = g_screen_fd;
  if (screen >= 0 && !alternate_screen_active() && (shell > 0 || raw_mode_active())) {
    ssize_t ignored = ::write(screen, kClearScreen, sizeof kClearScreen - 1);
    (void)ignored;
  }
  put_back_user_terminal();
  remove_run_files_for_signal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered, with the default action, once this handler returns
}

}  // namespace

void install_fatal_signal_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  sigfillset(&action.sa_mask);
  for (int sig : kFatalSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
  // Past the file size limit (ulimit -f) the write fails with EFBIG and is
  // reported as on a full disk, instead of SIGXFSZ ending the run with the
  // keyboard raw and the index left. Commands get the default back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void set_fatal_signal_screen(int output_fd) { g_screen_fd = output_fd; }

}  // namespace zev
