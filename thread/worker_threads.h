// Runs one piece of work on several threads at once.
#pragma once

#include <functional>

namespace zev {

// Runs work on the calling thread and on up to workers - 1 threads more,
// and returns when all are done. A thread the system refuses is left out,
// so work should share itself out (taking tasks until none is left).
void run_on_workers(unsigned workers, const std::function<void()>& work);

}  // namespace zev
