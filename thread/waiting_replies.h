// One conference group laid out for the walk. Its records stand in slots
// (ascending number as unsigned 16-bit, equal numbers in file order); for
// every number, the entries of the slots that reply to it follow one
// another in slot order, each entry holding what the walk needs of its
// slot, so that taking a reply reads one place. Reused from group to group.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/counting_sort.h"

namespace zev {

class WaitingReplies {
 public:
  // Where the search for the replies of one entry stands.
  struct Cursor {
    uint32_t next;  // the next candidate entry
    uint32_t end;   // past the last candidate
  };

  // A placed entry: its record's file position and the search for its replies.
  struct Placed {
    uint32_t position;
    Cursor replies;
  };

  // Lays out the count records at file positions positions[0..count)
  // (ascending) with their reply keys; a group of counting_sort_from
  // records or more is sorted by counting, a smaller one by comparison.
  // Every entry starts waiting. Positions and count are below 2^31.
  void load(const uint32_t* positions, const uint32_t* keys, uint32_t count, uint32_t counting_sort_from);

  // The entries that no earlier slot can take, in slot order: each begins a thread.
  const std::vector<uint32_t>& thread_starts() const { return thread_starts_; }

  // Takes an entry out of waiting.
  Placed place(uint32_t entry) {
    Entry& e = entries_[entry];
    const Placed placed{e.position, {e.first_reply, e.reply_end}};
    e.position = kTaken | (entry + 1);
    return placed;
  }

  // From cursor on, finds the first entry still waiting and moves cursor
  // past it; the caller places it. False when no candidate is left.
  bool take_reply(Cursor& cursor, uint32_t& entry) {
    if (cursor.next >= cursor.end) return false;
    entry = next_waiting(cursor.next);
    if (entry >= cursor.end) {
      cursor.next = cursor.end;
      return false;
    }
    cursor.next = entry + 1;
    return true;
  }

 private:
  static constexpr uint32_t kTaken = 0x80000000u;

  struct Entry {
    uint32_t position;     // of its record in the file; once taken, kTaken and a later entry (all between taken too)
    uint32_t first_reply;  // the first entry of a slot after this one that replies to its number
    uint32_t reply_end;    // past the entries that reply to its number
  };

  void load_by_counting(const uint32_t* positions, const uint32_t* keys, uint32_t count);
  void load_by_comparison(const uint32_t* positions, const uint32_t* keys, uint32_t count);

  // The first entry at or after entry that still waits; entries taken on
  // the way are made to point further (halving the path).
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

  // By number they reply to, then by slot; one waiting entry past the end
  // stops the search.
  std::vector<Entry> entries_;
  std::vector<uint32_t> thread_starts_;
  // For large groups: places by number, by reply_to, and the first entry of each reply_to.
  Key16Places by_number_, by_reply_, reply_starts_;
  // For small groups: key << 32 | item, by number and by reply_to, and each slot's entry.
  std::vector<uint64_t> numbers_, replies_;
  std::vector<uint32_t> entry_of_;
};

}  // namespace zev
