// Threads the program starts leave the signals meant for the whole process
// to its main thread: a signal that ends the program is handled there, not
// on a worker while the main thread goes on drawing or writing, and a
// terminal signal wakes the thread that waits for keys.
#pragma once

#include <csignal>
#include <cstddef>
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

// Stack of each thread the program starts: ample for its workers, which
// keep their data on the heap. The system's default of 8 MiB is more than
// the C library keeps of ended threads' stacks for the next ones (40 MiB),
// and each stack it gives back when a thread is joined costs a system call
// and an interrupt of every processor the program ran on (at the end of a
// scan, joining its 12 workers took about 1.5 ms).
inline constexpr size_t kThreadStackBytes = size_t{2} << 20;

// Makes kThreadStackBytes the stack size of the threads started from now
// on without one of their own; the first call does it.
void use_thread_stack_size();

// Starts a thread running f, as std::thread does (and throws as it does),
// with the process's signals blocked.
template <class F>
std::thread start_thread(F&& f) {
  use_thread_stack_size();
  ProcessSignalsBlocked blocked;
  return std::thread(std::forward<F>(f));
}

}  // namespace zev
