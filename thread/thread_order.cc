#include "thread/thread_order.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/chunk_reader.h"
#include "thread/group_sort.h"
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
std::vector<Task> plan_tasks(const RecordGroups& groups, uint32_t task_records) {
  std::vector<Task> alone, packed;
  for (uint32_t g = 0; g < groups.count();) {
    if (groups.size_of(g) >= task_records) {
      alone.push_back({g, g + 1});
      ++g;
      continue;
    }
    Task task{g, g};
    uint64_t records = 0;
    while (task.end < groups.count() && groups.size_of(task.end) < task_records && records < task_records) {
      records += groups.size_of(task.end++);
    }
    packed.push_back(task);
    g = task.end;
  }
  std::stable_sort(alone.begin(), alone.end(),
                   [&](const Task& a, const Task& b) { return groups.size_of(a.first) > groups.size_of(b.first); });
  alone.insert(alone.end(), packed.begin(), packed.end());
  return alone;
}

// One level of the path from a thread's first entry down to the entry
// whose replies are being looked for.
struct WalkLevel {
  uint32_t cursor;  // where the search for replies goes on
  uint32_t depth;   // of the entry whose replies they are
};

// Lays out the group depth-first into position and depth.
void walk_group(WaitingReplies& replies, uint32_t* position, uint16_t* depth, std::vector<WalkLevel>& path) {
  uint32_t k = 0;
  auto visit = [&](uint32_t entry, uint32_t level) {
    const WaitingReplies::Placed placed = replies.place(entry);
    position[k] = placed.position;
    depth[k] = static_cast<uint16_t>(std::min<uint32_t>(level, kDeepestDepth));
    ++k;
    if (placed.replies != WaitingReplies::kNoReplies) path.push_back({placed.replies, level});
  };
  for (const uint32_t start : replies.thread_starts()) {
    visit(start, 0);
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
  const RecordGroups& groups;
  const std::vector<Task>& tasks;
  const OrderPlan& plan;
  ThreadOrder& order;
  std::atomic<size_t> next{0};
};

// Takes tasks until none is left. Each group's records are read from its
// part of order.position before the walk writes the order over them.
void run_worker(Ordering& o) {
  WaitingReplies replies;
  std::vector<WalkLevel> path;
  for (size_t t; (t = o.next.fetch_add(1)) < o.tasks.size();) {
    for (uint32_t g = o.tasks[t].first; g < o.tasks[t].end; ++g) {
      const uint32_t start = o.groups.start[g];
      replies.load(o.order.position.data() + start, o.groups.key.data() + start, o.groups.size_of(g),
                   o.plan.renumber_below);
      walk_group(replies, o.order.position.data() + start, o.order.depth.data() + start, path);
    }
  }
}

}  // namespace

ThreadOrder order_threads(ThreadKeys keys, const OrderPlan& plan) {
  const uint32_t count = keys.size();
  unsigned workers = plan.workers;
  if (workers == 0) workers = count < kOneWorkerBelow ? 1 : std::min(usable_cpu_count(), kMostWorkers);
  RecordGroups groups = group_records(std::move(keys), workers, plan.part_records);
  ThreadOrder order;
  order.position = std::move(groups.position);
  order.depth.resize(order.position.size());

  const std::vector<Task> tasks = plan_tasks(groups, std::max<uint32_t>(plan.task_records, 1));
  Ordering o{groups, tasks, plan, order};
  run_on_workers(static_cast<unsigned>(std::min<size_t>(workers, tasks.size())), [&o] { run_worker(o); });
  return order;
}

}  // namespace zev
