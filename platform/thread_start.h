// Threads the program starts leave the signals meant for the whole process
// to its main thread: a signal that ends the program is handled there, not
// on a worker while the main thread goes on drawing or writing, and a
// terminal signal wakes the thread that waits for keys.
#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace zev {

// Blocks, for its lifetime, on the calling thread the signals that are
// meant for the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP,
// SIGWINCH, SIGCONT), so that a thread started meanwhile starts with them
// blocked. SIGPIPE stays: it comes to the thread whose write met a closed
// pipe, and ends the program from there as from the main thread.
class ProcessSignalsBlocked {
 public:
  ProcessSignalsBlocked();
  ~ProcessSignalsBlocked();
  ProcessSignalsBlocked(const ProcessSignalsBlocked&) = delete;
  ProcessSignalsBlocked& operator=(const ProcessSignalsBlocked&) = delete;

 private:
  sigset_t before_;  // the caller's own mask
};

// Starts a thread running f, as std::thread does (and throws as it does),
// with the process's signals blocked.
template <class F>
std::thread start_thread(F&& f) {
  ProcessSignalsBlocked blocked;
  return std::thread(std::forward<F>(f));
}

}  // namespace zev
