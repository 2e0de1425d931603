// The order against a plain walk of the same keys, on generated key sets
// of the shapes that matter, with every way of sharing out the work.
#include "thread/thread_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace zev {
namespace {

// The walk as its rules read, group by group, with none of the real
// order's tables: a stable sort, a list of the slots replying to each
// number, and a scan of that list past the placed slots.
ThreadOrder plain_order(const ThreadKeys& keys) {
  ThreadOrder order;
  for (const GroupKeys& group : keys.groups) {
    std::vector<uint32_t> slots(group.size());
    for (uint32_t i = 0; i < slots.size(); ++i) slots[i] = i;
    std::stable_sort(slots.begin(), slots.end(),
                     [&](uint32_t a, uint32_t b) { return number_of(group.key[a]) < number_of(group.key[b]); });
    std::map<uint16_t, std::vector<uint32_t>> replying;  // by reply_to: slots in order
    for (uint32_t s = 0; s < slots.size(); ++s) replying[reply_to_of(group.key[slots[s]])].push_back(s);
    std::vector<bool> placed(slots.size());
    auto place = [&](uint32_t s, size_t depth) {
      placed[s] = true;
      order.position.push_back(group.position[slots[s]]);
      order.depth.push_back(static_cast<uint16_t>(std::min<size_t>(depth, kDeepestDepth)));
    };
    struct Level {
      uint16_t sought;
      uint32_t resume;
    };
    for (uint32_t r = 0; r < slots.size(); ++r) {
      if (placed[r]) continue;
      place(r, 0);
      std::vector<Level> path = {{number_of(group.key[slots[r]]), r + 1}};
      while (!path.empty()) {
        const std::vector<uint32_t>& candidates = replying[path.back().sought];
        auto c = std::lower_bound(candidates.begin(), candidates.end(), path.back().resume);
        while (c != candidates.end() && placed[*c]) ++c;
        if (c == candidates.end()) {
          path.pop_back();
          continue;
        }
        place(*c, path.size());
        path.back().resume = *c + 1;
        path.push_back({number_of(group.key[slots[*c]]), *c + 1});
      }
    }
  }
  return order;
}

class KeyMaker {
 public:
  explicit KeyMaker(uint32_t seed) : random_(seed) {}

  void add(uint32_t group, uint16_t number, uint16_t reply_to) { records_.push_back({group, number, reply_to}); }

  // A conference as a log holds it: numbers counting up from first (and
  // wrapping past 65,535), some skipped, some twice; replies to one of the
  // last reach articles, to missing and to later numbers, or none.
  void conference(uint32_t group, uint16_t first, uint32_t count, uint32_t reach) {
    uint16_t next = first;
    std::vector<uint16_t> recent;
    for (uint32_t i = 0; i < count; ++i) {
      if (pick(100) < 3) ++next;
      const uint16_t number = pick(100) == 0 && !recent.empty() ? recent[pick(recent.size())] : next++;
      const uint32_t kind = pick(100);
      uint16_t reply_to = 0;
      if (kind < 60 && !recent.empty()) {
        reply_to = recent[recent.size() - 1 - pick(std::min<size_t>(recent.size(), reach))];
      } else if (kind < 70) {
        reply_to = static_cast<uint16_t>(pick(65536));
      } else if (kind < 73) {
        reply_to = static_cast<uint16_t>(next + pick(4));
      }
      add(group, number, reply_to);
      recent.push_back(number);
      if (recent.size() > 2 * reach) recent.erase(recent.begin(), recent.begin() + reach);
    }
  }

  // Interleaves the records of the groups made so far at random, keeping
  // each group's own order.
  void shuffle_groups() {
    std::vector<uint32_t> order(records_.size());
    for (uint32_t p = 0; p < order.size(); ++p) order[p] = records_[p].group;
    std::shuffle(order.begin(), order.end(), random_);
    std::map<uint32_t, std::vector<Record>> members;
    for (const Record& r : records_) members[r.group].push_back(r);
    std::map<uint32_t, size_t> taken;
    for (uint32_t p = 0; p < order.size(); ++p) records_[p] = members[order[p]][taken[order[p]]++];
  }

  // The keys as the scan would hear the records: groups numbered again by first record.
  ThreadKeys keys() const {
    ThreadKeys keys;
    std::map<uint32_t, uint32_t> renumbered;
    for (const Record& r : records_) {
      const uint32_t g = renumbered.emplace(r.group, static_cast<uint32_t>(renumbered.size())).first->second;
      keys.add(g, r.number, r.reply_to);
    }
    return keys;
  }

  uint32_t pick(size_t below) { return static_cast<uint32_t>(random_() % below); }

 private:
  struct Record {
    uint32_t group;
    uint16_t number;
    uint16_t reply_to;
  };
  std::mt19937 random_;
  std::vector<Record> records_;
};

struct KeyShape {
  std::string name;
  ThreadKeys keys;
};

std::vector<KeyShape> key_shapes() {
  std::vector<KeyShape> shapes;
  {
    KeyMaker m(1);
    for (uint32_t g = 0; g < 3000; ++g) m.conference(g, static_cast<uint16_t>(m.pick(65536)), 1 + m.pick(m.pick(4) == 0 ? 400 : 20), 30);
    m.shuffle_groups();
    shapes.push_back({"many conferences of mixed sizes", m.keys()});
  }
  {
    KeyMaker m(2);
    m.conference(0, 65000, 200000, 300);
    shapes.push_back({"one conference whose numbers wrap three times", m.keys()});
  }
  {
    KeyMaker m(3);
    m.conference(0, 100, 90000, 300);
    m.conference(1, 65500, 70000, 50);
    m.conference(2, 1, 3000, 5);
    m.conference(3, 7, 1, 1);
    m.shuffle_groups();
    shapes.push_back({"a few conferences, two past 65,535", m.keys()});
  }
  {
    KeyMaker m(4);
    for (uint32_t i = 0; i < 6000; ++i) {
      m.add(m.pick(3), static_cast<uint16_t>(m.pick(13)), static_cast<uint16_t>(m.pick(13)));
    }
    shapes.push_back({"few numbers, each many times, replying among themselves", m.keys()});
  }
  {
    KeyMaker m(5);
    for (uint32_t i = 0; i < 3000; ++i) m.add(0, 0, 0);
    for (uint32_t i = 0; i < 40000; ++i) m.add(1, static_cast<uint16_t>(40000 - i), static_cast<uint16_t>(39999 - i));
    for (uint32_t i = 0; i < 5000; ++i) m.add(2, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1));
    shapes.push_back({"chains: one number only, deeper than a depth holds, replies to higher numbers", m.keys()});
  }
  {
    KeyMaker m(6);
    for (uint32_t i = 0; i < 20000; ++i) m.add(i, static_cast<uint16_t>(m.pick(65536)), 0);
    shapes.push_back({"every record a group of its own", m.keys()});
  }
  shapes.push_back({"no records", ThreadKeys{}});
  return shapes;
}

TEST(ThreadOrderPlanTest, EveryPlanGivesThePlainWalksOrder) {
  const std::vector<OrderPlan> plans = {
      {1, 1u << 15, 2048},  // one worker, the program's sizes
      {},                   // the program's plan
      {2, 1, 40},           // every group alone, nearly none renumbered
      {3, 64, UINT32_MAX},  // small tasks, every group renumbered
      {8, 5000, 100},
  };
  for (const KeyShape& shape : key_shapes()) {
    SCOPED_TRACE(shape.name);
    const ThreadOrder expected = plain_order(shape.keys);
    ASSERT_EQ(expected.position.size(), shape.keys.size());
    for (const OrderPlan& plan : plans) {
      SCOPED_TRACE("workers " + std::to_string(plan.workers) + ", tasks of " + std::to_string(plan.task_records) +
                   ", renumbered below " + std::to_string(plan.renumber_below));
      const ThreadOrder order = order_threads(shape.keys, plan);
      EXPECT_TRUE(order.position == expected.position);
      EXPECT_TRUE(order.depth == expected.depth);
    }
  }
}

}  // namespace
}  // namespace zev
