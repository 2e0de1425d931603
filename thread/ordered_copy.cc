#include "thread/ordered_copy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "index/index_record.h"
#include "index/record_layout.h"
#include "platform/chunk_reader.h"
#include "platform/thread_start.h"

namespace zev {

namespace {

// The reads (about five times the index) are most of a worker's time, and
// they go on side by side; past this many the writes, one at a time under
// the file's lock, hold the workers up. (With 8 the copy of a 1 GiB log's
// index took 10-20 % longer.)
constexpr unsigned kMostWorkers = 12;
// Records lying this close are read with one read, the ones between too:
// a system call costs about as much as copying 4 KiB. (A window's records
// lie about five apart in the index, so the copy reads five times the
// index; with 8 it read three times the index in 1.8 times as many reads,
// and took more time and processor.)
constexpr uint32_t kNearRecords = 16;
// Most records one read takes.
constexpr uint32_t kLongestRead = 1024;
// A window goes to the tree in writes of at most this many bytes. Each
// holds the file's lock for less time, and the others' writes come in
// between: at 3 GiB, on a machine where new page-cache memory is slow to
// touch, a whole run took 2.5 s in place of 3.2 s with one write a window.
constexpr size_t kWritePiece = size_t{256} << 10;

// The shared state of one copy.
struct Copy {
  const BinaryFile& index;
  const BinaryFile& tree;
  const ThreadOrder& order;
  uint32_t window;
  uint32_t windows;
  std::atomic<uint32_t> next{0};
  std::atomic<uint32_t> done{0};  // windows written
  std::atomic<bool> failed{false};
};

// One worker's buffers, reused for every window it gathers.
struct Gatherer {
  std::vector<uint64_t> wanted;  // by position in the index: position << 32 | place in the window
  std::vector<unsigned char> run;
  std::vector<unsigned char> out;
};

bool gather_window(Copy& c, Gatherer& g, uint32_t w) {
  const uint32_t first = w * c.window;
  const uint32_t n = std::min<uint32_t>(c.window, static_cast<uint32_t>(c.order.position.size()) - first);
  g.wanted.resize(n);
  for (uint32_t i = 0; i < n; ++i) g.wanted[i] = uint64_t{c.order.position[first + i]} << 32 | i;
  std::sort(g.wanted.begin(), g.wanted.end());
  g.out.resize(static_cast<size_t>(n) * kRecordSize);
  for (uint32_t i = 0; i < n;) {
    // A run of records near each other, read at once.
    const uint32_t from = static_cast<uint32_t>(g.wanted[i] >> 32);
    uint32_t j = i + 1;
    while (j < n) {
      const uint32_t at = static_cast<uint32_t>(g.wanted[j] >> 32);
      const uint32_t last = static_cast<uint32_t>(g.wanted[j - 1] >> 32);
      if (at - last > kNearRecords || at - from >= kLongestRead) break;
      ++j;
    }
    const uint32_t span = static_cast<uint32_t>(g.wanted[j - 1] >> 32) - from + 1;
    g.run.resize(static_cast<size_t>(span) * kRecordSize);
    if (!c.index.read_exact_at(uint64_t{from} * kRecordSize, g.run.data(), g.run.size())) return false;
    for (; i < j; ++i) {
      const uint32_t at = static_cast<uint32_t>(g.wanted[i] >> 32);
      const uint32_t place = static_cast<uint32_t>(g.wanted[i] & 0xFFFFFFFF);
      unsigned char* to = g.out.data() + static_cast<size_t>(place) * kRecordSize;
      std::memcpy(to, g.run.data() + static_cast<size_t>(at - from) * kRecordSize, kRecordSize);
      record_layout::write_u16(to + record_layout::kDepth, c.order.depth[first + place]);
    }
  }
  // The workers' writes wait for each other in the kernel; a lock of our
  // own around them, so that waiting ones sleep, made the copy slower.
  const uint64_t window_at = uint64_t{first} * kRecordSize;
  for (size_t from = 0; from < g.out.size(); from += kWritePiece) {
    if (!c.tree.write_at(window_at + from, g.out.data() + from, std::min(kWritePiece, g.out.size() - from))) return false;
  }
  return true;
}

void run_worker(Copy& c, const std::function<void(uint64_t)>& copied) {
  Gatherer g;
  for (uint32_t w; !c.failed.load(std::memory_order_relaxed) && (w = c.next.fetch_add(1)) < c.windows;) {
    if (!gather_window(c, g, w)) c.failed.store(true);
    const uint32_t done = c.done.fetch_add(1) + 1;
    if (copied && done < c.windows) copied(uint64_t{done} * c.window);
  }
}

}  // namespace

bool copy_in_order(BinaryFile& index, BinaryFile& tree, ThreadOrder order, const CopyPlan& plan,
                   const std::function<void(uint64_t)>& copied) {
  const uint32_t total = static_cast<uint32_t>(order.position.size());
  if (total == 0) return true;
  const uint32_t window = std::max<uint32_t>(plan.window_records, 1);
  Copy c{index, tree, order, window, static_cast<uint32_t>((uint64_t{total} + window - 1) / window)};
  const unsigned wanted = plan.workers != 0 ? plan.workers : std::min(usable_cpu_count(), kMostWorkers);
  const unsigned workers = std::min<unsigned>(wanted, c.windows);
  // With the space found at once, a file system that delays allocation
  // need not find it block by block under the file's lock as the writes
  // come; where it cannot, they find it as before.
  tree.reserve(uint64_t{total} * kRecordSize);
  std::vector<std::thread> threads;
  // The calling thread works too, so a refused thread only makes it slower.
  try {
    for (unsigned i = 1; i < workers; ++i) threads.push_back(start_thread([&c] { run_worker(c, nullptr); }));
  } catch (const std::system_error&) {
  }
  run_worker(c, copied);
  for (std::thread& t : threads) t.join();
  if (c.failed.load()) return false;
  if (copied) copied(total);
  return tree.seek(uint64_t{total} * kRecordSize);
}

}  // namespace zev
