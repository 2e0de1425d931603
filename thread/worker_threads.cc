/*
 * Starts extra threads until one is refused, then runs the same work on the caller, so it gets
 * done even without helpers.
 */
#include "thread/worker_threads.h"

#include <system_error>
#include <thread>
#include <vector>

#include "platform/thread_start.h"

namespace zev {

void run_on_workers(unsigned workers, const std::function<void()>& work) {
  std::vector<std::thread> threads;
  try {
    for (unsigned i = 1; i < workers; ++i) threads.push_back(start_thread(work));
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace zev
