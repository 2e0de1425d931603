#include "platform/thread_start.h"

#include <pthread.h>

namespace zev {

ProcessSignalsBlocked::ProcessSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT}) sigaddset(&blocked, sig);
  pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

ProcessSignalsBlocked::~ProcessSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void use_thread_stack_size() {
  // Where the system refuses the size, threads start on its default stacks as before.
  static const bool set = [] {
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0) return false;
    const bool done = pthread_attr_setstacksize(&attr, kThreadStackBytes) == 0 && pthread_setattr_default_np(&attr) == 0;
    pthread_attr_destroy(&attr);
    return done;
  }();
  (void)set;
}

}  // namespace zev
