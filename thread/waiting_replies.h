// For every conference group and every reply_to value, the slots that are
// still waiting to be placed, in slot order: the walk's search for the next
// reply of an entry in logarithmic time instead of a scan of the group.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/group_sort.h"
#include "thread/thread_keys.h"

namespace zev {

class WaitingReplies {
 public:
  // Every slot starts waiting.
  WaitingReplies(const ThreadKeys& keys, const SortedGroups& sorted);

  uint16_t number_of(uint32_t slot) const { return number_[slot]; }
  bool is_waiting(uint32_t slot) const { return waiting_[slot] != 0; }
  void place(uint32_t slot) { waiting_[slot] = 0; }

  // A search cursor for the replies to the entry in slot: it stands before
  // the slots after slot (up to end, the end of its group) that reply to its number.
  uint32_t cursor_after(uint32_t slot, uint32_t end) const;

  // From cursor on, finds the first waiting slot of the group (ending at end)
  // that replies to sought, places it and moves cursor past it. False when
  // no such slot is left.
  bool take_reply(uint16_t sought, uint32_t end, uint32_t& cursor, uint32_t& slot);

 private:
  bool replies_at_or_before(uint32_t entry, uint16_t number, uint32_t slot) const;
  uint32_t next_live(uint32_t entry);

  std::vector<uint16_t> number_;     // by slot
  std::vector<uint16_t> reply_to_;   // by slot
  std::vector<uint8_t> waiting_;     // by slot
  std::vector<uint32_t> by_reply_;   // entries: slots ordered by group, reply_to, slot
  std::vector<uint32_t> first_reply_;  // by slot: first entry of its group with reply_to >= its number
  std::vector<uint32_t> skip_;       // by entry: itself while live, else a later entry; one sentinel
};

}  // namespace zev
