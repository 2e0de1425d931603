#include "thread/conference_groups.h"

#include <bit>
#include <cstring>

#include "index/record_layout.h"
#include "platform/ascii_case.h"

namespace zev {

namespace {
// The field is taken as four words straight from the record: a copy of
// its first length bytes into a buffer stalled the loads that came after.
ConferenceGroups::FoldedName fold(const unsigned char* field) {
  static_assert(record_layout::kConferenceWidth == 30 && std::endian::native == std::endian::little);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  ConferenceGroups::FoldedName name{};
  std::memcpy(&name[0], field, 8);
  std::memcpy(&name[1], field + 8, 8);
  std::memcpy(&name[2], field + 16, 8);
  std::memcpy(&name[3], field + 24, 6);  // its two top bytes stay 0: a field without NUL ends there
  bool ended = false;
  for (uint64_t& word : name) {
    if (ended) {
      word = 0;
      continue;
    }
    // The lowest byte flagged here is the word's first NUL, if it has one.
    const uint64_t zero = (word - kOnes) & ~word & kHigh;
    if (zero != 0) {
      const int nul_bit = __builtin_ctzll(zero) & ~7;
      word &= nul_bit == 0 ? 0 : ~uint64_t{0} >> (64 - nul_bit);
      ended = true;
    }
    word = ascii_lower_word(word);
  }
  return name;
}

bool same_name(const ConferenceGroups::FoldedName& a, const ConferenceGroups::FoldedName& b) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}
}  // namespace

uint64_t ConferenceGroups::hash(const FoldedName& name) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t w : name) {
    h ^= w;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

void ConferenceGroups::grow() {
  table_.assign(table_.empty() ? 64 : table_.size() * 2, 0);
  const size_t mask = table_.size() - 1;
  for (uint32_t g = 0; g < names_.size(); ++g) {
    size_t at = hash(names_[g]) & mask;
    while (table_[at] != 0) at = (at + 1) & mask;
    table_[at] = g + 1;
  }
}

uint32_t ConferenceGroups::group_of(const unsigned char* field) {
  if ((names_.size() + 1) * 2 > table_.size()) grow();
  const FoldedName name = fold(field);
  const size_t mask = table_.size() - 1;
  size_t at = hash(name) & mask;
  while (table_[at] != 0) {
    const uint32_t g = table_[at] - 1;
    if (same_name(names_[g], name)) return g;
    at = (at + 1) & mask;
  }
  const uint32_t g = count();
  names_.push_back(name);
  table_[at] = g + 1;
  return g;
}

}  // namespace zev
