// Numbers the conference groups of an index: names equal when compared up to
// their NUL with the ASCII letters taken regardless of case.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zev {

class ConferenceGroups {
 public:
  // Returns the group of a 30-byte conference field; a name not seen before
  // opens the next group, so groups are numbered in order of first sight.
  uint32_t group_of(const unsigned char* field);
  // Number of groups opened so far.
  uint32_t count() const { return static_cast<uint32_t>(names_.size()); }

 // A name lower-cased and padded with zero bytes, compared as four words.
  using FoldedName = std::array<uint64_t, 4>;

 private:
  static uint64_t hash(const FoldedName& name);
  void grow();

  std::vector<FoldedName> names_;  // by group
  std::vector<uint32_t> table_;    // open addressing: group + 1, 0 for empty
};

}  // namespace zev
