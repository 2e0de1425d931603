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

}  // namespace zev
