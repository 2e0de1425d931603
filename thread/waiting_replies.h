// One conference group laid out for the walk. Its records stand in slots
// (ascending number as unsigned 16-bit, equal numbers in file order); for
// every number, the entries of the slots that reply to it follow one
// another in slot order and end with an end mark, each entry holding what
// the walk needs of its slot, so that taking a reply reads one place.
// Reused from group to group.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/counting_sort.h"
#include "thread/thread_keys.h"

namespace zev {

class WaitingReplies {
 public:
  // No reply can follow: the search for them is not begun.
  static constexpr uint32_t kNoReplies = 0xFFFFFFFFu;

  // A placed entry: its record's file position and where the search for
  // its replies begins (kNoReplies when no later slot replies to it).
  struct Placed {
    uint32_t position;
    uint32_t replies;
  };

  // Lays out the records of group, with space (as many places as the
  // group has records) to work in. A group of fewer than renumber_below
  // records has its numbers renumbered densely, in their order, so that its
  // counting tables are no larger than the group. Every entry starts
  // waiting. Returns the count t of entries that no earlier slot can take,
  // each the first of a thread: they are left in slot order in the last t
  // places of space. Positions and the group's size are below 2^31 - 65536.
  uint32_t load(const GroupKeys& group, uint32_t* space, uint32_t renumber_below);

  // Takes an entry out of waiting.
  Placed place(uint32_t entry) {
    Entry& e = entries_[entry];
    const Placed placed{e.position, e.first_reply};
    e.position = kTaken | (entry + 1);
    return placed;
  }

  // From cursor on, finds the first entry still waiting and moves cursor
  // past it; the caller places it. last tells whether it was the last
  // candidate. False when no candidate is left.
  bool take_reply(uint32_t& cursor, uint32_t& entry, bool& last) {
    entry = next_waiting(cursor);
    if (entries_[entry].position == kEnd) return false;
    cursor = entry + 1;
    last = entries_[cursor].position == kEnd;
    return true;
  }

 private:
  static constexpr uint32_t kTaken = 0x80000000u;
  static constexpr uint32_t kEnd = 0x7FFFFFFFu;

  struct Entry {
    uint32_t position;     // of its record in the file; kEnd after a number's entries;
                           // once taken, kTaken and a later entry (all between taken too)
    uint32_t first_reply;  // the first entry of a later slot that replies to its number, or kNoReplies
  };

  // Lays out with numbers below number_count.
  uint32_t lay_out(const uint32_t* positions, const uint32_t* keys, uint32_t count, uint32_t number_count,
                   uint32_t* space);

  // The first entry at or after entry that still waits or ends a number's
  // entries; entries taken on the way are made to point further (halving
  // the path).
  uint32_t next_waiting(uint32_t entry) {
    while ((entries_[entry].position & kTaken) != 0) {
      uint32_t next = entries_[entry].position & ~kTaken;
      if ((entries_[next].position & kTaken) != 0) {
        entries_[entry].position = entries_[next].position;
        next = entries_[next].position & ~kTaken;
      }
      entry = next;
    }
    return entry;
  }

  // By number they reply to, then by slot, each number's with its end mark.
  std::vector<Entry> entries_;
  // Places by number and by reply_to, and whether any entry replies to a number.
  Key16Places by_number_, by_reply_;
  std::vector<bool> has_replies_;
  // For small groups: the numbers they use in order, and their keys renumbered.
  std::vector<uint16_t> numbers_;
  std::vector<uint32_t> renumbered_;
};

}  // namespace zev
