#include "platform/command_runner.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace zev {

namespace {

// The shell of the command that is running, for the fatal-signal handler.
volatile sig_atomic_t g_running_pid = 0;

// Ignores SIGINT and SIGQUIT for as long as it lives, then puts back
// whatever handled them before.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~KeyboardSignalsIgnored() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

}  // namespace

CommandResult run_shell_command(const std::string& command_line) {
  KeyboardSignalsIgnored ignored;

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGXFSZ);  // ignored here (fatal_signals.h), not in the editor
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A signal that ends the program must find the command's pid noted:
  // none is handled between the spawn and the note. The command starts
  // with the mask as it was.
  sigset_t ending, before;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  posix_spawnattr_setsigmask(&attr, &before);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char sh[] = "sh";
  char dash_c[] = "-c";
  std::string line = command_line;
  char* argv[] = {sh, dash_c, line.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err == 0) g_running_pid = pid;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (err != 0) return CommandResult{false, err, 0};

  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  g_running_pid = 0;
  if (waited < 0) return CommandResult{};
  return CommandResult{true, 0, WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status)};
}

pid_t running_command_pid() { return static_cast<pid_t>(g_running_pid); }

}  // namespace zev
