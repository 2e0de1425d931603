// One conference group laid out for the walk: its records in slots
// (ascending number as unsigned 16-bit, equal numbers in file order) and,
// for every number, the slots that reply to it and still wait to be
// placed, in slot order. Reused from group to group.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/counting_sort.h"
#include "thread/thread_keys.h"

namespace zev {

class WaitingReplies {
 public:
  // Where the search for the replies of one entry stands.
  struct Cursor {
    uint32_t next;  // the next candidate
    uint32_t end;   // past the last candidate
  };

  // Lays out the count records at file positions positions[0..count)
  // (ascending) with their keys; a group of counting_sort_from records or
  // more is sorted by counting, a smaller one by comparison. Every slot
  // starts waiting. count is below 2^31.
  void load(const uint32_t* positions, uint32_t count, const ThreadKeys& keys, uint32_t counting_sort_from);

  uint32_t size() const { return static_cast<uint32_t>(slots_.size()); }
  uint32_t position_of(uint32_t slot) const { return slots_[slot].position; }
  bool is_waiting(uint32_t slot) const { return slots_[slot].reply_end != kPlaced; }

  // Places a waiting slot; the cursor stands before the slots after it
  // that reply to its number.
  Cursor place(uint32_t slot) {
    Slot& s = slots_[slot];
    const Cursor cursor{s.first_reply, s.reply_end};
    s.reply_end = kPlaced;
    return cursor;
  }

  // From cursor on, finds the first slot still waiting, takes it off the
  // waiting lists and moves cursor past it; the caller places it. False
  // when no candidate is left.
  bool take_reply(Cursor& cursor, uint32_t& slot) {
    if (cursor.next >= cursor.end) return false;
    const uint32_t entry = next_waiting(cursor.next);
    if (entry >= cursor.end) {
      cursor.next = cursor.end;
      return false;
    }
    slot = replies_[entry];
    replies_[entry] = kTaken | (entry + 1);
    cursor.next = entry + 1;
    return true;
  }

 private:
  static constexpr uint32_t kTaken = 0x80000000u;
  static constexpr uint32_t kPlaced = 0xFFFFFFFFu;

  struct Slot {
    uint32_t position;     // in the file
    uint32_t first_reply;  // entry of the first slot after this one that replies to its number
    uint32_t reply_end;    // past the entries that reply to its number; kPlaced once placed
  };

  void load_by_counting(const uint32_t* positions, uint32_t count, const ThreadKeys& keys);
  void load_by_comparison(const uint32_t* positions, uint32_t count, const ThreadKeys& keys);

  // The first entry at or after entry that still waits; entries taken on
  // the way are made to point further (halving the path).
  uint32_t next_waiting(uint32_t entry) {
    while ((replies_[entry] & kTaken) != 0) {
      uint32_t next = replies_[entry] & ~kTaken;
      if ((replies_[next] & kTaken) != 0) {
        replies_[entry] = replies_[next];
        next = replies_[next] & ~kTaken;
      }
      entry = next;
    }
    return entry;
  }

  std::vector<Slot> slots_;
  // Entries: slots ordered by the number they reply to, then by slot. A
  // waiting entry holds its slot, a taken one kTaken and a later entry
  // (all between are taken too); one waiting entry past the end stops the search.
  std::vector<uint32_t> replies_;
  Key16Places places_;           // for large groups
  std::vector<uint64_t> keyed_;  // for small groups: key << 32 | item
};

}  // namespace zev
