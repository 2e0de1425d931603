#include "thread/thread_order.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/chunk_reader.h"
#include "thread/waiting_replies.h"
#include "thread/worker_threads.h"

namespace zev {

namespace {

// Past this many the order waits on memory, not on the workers.
constexpr unsigned kMostWorkers = 8;
// Below this many records starting threads costs more than it saves.
constexpr uint32_t kOneWorkerBelow = 1u << 16;

// Consecutive groups handed to one worker at a time: [first, end).
struct Task {
  uint32_t first;
  uint32_t end;
};

// Groups of a task's size or more go alone, largest first, so that the
// largest is not left to the end; the others follow packed in their order.
std::vector<Task> plan_tasks(const ThreadKeys& keys, uint32_t task_records) {
  const uint32_t groups = static_cast<uint32_t>(keys.groups.size());
  auto size_of = [&](uint32_t g) { return keys.groups[g].size(); };
  std::vector<Task> alone, packed;
  for (uint32_t g = 0; g < groups;) {
    if (size_of(g) >= task_records) {
      alone.push_back({g, g + 1});
      ++g;
      continue;
    }
    Task task{g, g};
    uint64_t records = 0;
    while (task.end < groups && size_of(task.end) < task_records && records < task_records) {
      records += size_of(task.end++);
    }
    packed.push_back(task);
    g = task.end;
  }
  std::stable_sort(alone.begin(), alone.end(),
                   [&](const Task& a, const Task& b) { return size_of(a.first) > size_of(b.first); });
  alone.insert(alone.end(), packed.begin(), packed.end());
  return alone;
}

// One level of the path from a thread's first entry down to the entry
// whose replies are being looked for.
struct WalkLevel {
  uint32_t cursor;  // where the search for replies goes on
  uint32_t depth;   // of the entry whose replies they are
};

// Lays out a group of count records depth-first into position and depth,
// the first entries of its threads standing in the last thread_count
// places of position (each is read before the order reaches its place).
void walk_group(WaitingReplies& replies, uint32_t count, uint32_t thread_count, uint32_t* position, uint16_t* depth,
                std::vector<WalkLevel>& path) {
  uint32_t k = 0;
  auto visit = [&](uint32_t entry, uint32_t level) {
    const WaitingReplies::Placed placed = replies.place(entry);
    position[k] = placed.position;
    depth[k] = static_cast<uint16_t>(std::min<uint32_t>(level, kDeepestDepth));
    ++k;
    if (placed.replies != WaitingReplies::kNoReplies) path.push_back({placed.replies, level});
  };
  for (uint32_t t = count - thread_count; t < count; ++t) {
    visit(position[t], 0);
    while (!path.empty()) {
      WalkLevel& top = path.back();
      uint32_t found;
      bool last;
      if (!replies.take_reply(top.cursor, found, last)) {
        path.pop_back();
        continue;
      }
      const uint32_t level = top.depth + 1;
      // Done with before its last reply's own are looked for, so that
      // deep chains do not come back through levels with nothing left.
      if (last) path.pop_back();
      visit(found, level);
    }
  }
}

// The shared state of one order.
struct Ordering {
  ThreadKeys& keys;
  const std::vector<uint32_t>& start;  // of each group in the order
  const std::vector<Task>& tasks;
  const OrderPlan& plan;
  ThreadOrder& order;
  std::atomic<size_t> next{0};
};

// Takes tasks until none is left. A group's keys go once it is laid out;
// its part of the order serves the layout as space until the walk writes it.
void run_worker(Ordering& o) {
  WaitingReplies replies;
  std::vector<WalkLevel> path;
  for (size_t t; (t = o.next.fetch_add(1)) < o.tasks.size();) {
    for (uint32_t g = o.tasks[t].first; g < o.tasks[t].end; ++g) {
      uint32_t* position = o.order.position.data() + o.start[g];
      const uint32_t count = o.keys.groups[g].size();
      const uint32_t threads = replies.load(o.keys.groups[g], position, o.plan.renumber_below);
      o.keys.groups[g] = GroupKeys{};
      walk_group(replies, count, threads, position, o.order.depth.data() + o.start[g], path);
    }
  }
}

}  // namespace

ThreadOrder order_threads(ThreadKeys keys, const OrderPlan& plan) {
  const uint32_t count = keys.size();
  std::vector<uint32_t> start(keys.groups.size() + 1, 0);
  for (size_t g = 0; g < keys.groups.size(); ++g) start[g + 1] = start[g] + keys.groups[g].size();
  ThreadOrder order;
  order.position.resize(count);
  order.depth.resize(count);

  unsigned workers = plan.workers;
  if (workers == 0) workers = count < kOneWorkerBelow ? 1 : std::min(usable_cpu_count(), kMostWorkers);
  const std::vector<Task> tasks = plan_tasks(keys, std::max<uint32_t>(plan.task_records, 1));
  Ordering o{keys, start, tasks, plan, order};
  run_on_workers(static_cast<unsigned>(std::min<size_t>(workers, tasks.size())), [&o] { run_worker(o); });
  return order;
}

}  // namespace zev
