#include "thread/conference_groups.h"

#include <cstring>

#include "index/record_layout.h"
#include "platform/ascii_case.h"

namespace zev {

namespace {
ConferenceGroups::FoldedName fold(const unsigned char* field) {
  constexpr size_t kWidth = record_layout::kConferenceWidth;
  const void* nul = std::memchr(field, 0, kWidth);
  const size_t length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - field) : kWidth;
  unsigned char bytes[32] = {};
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = ascii_lower(field[i]);
  }
  ConferenceGroups::FoldedName name;
  std::memcpy(name.data(), bytes, sizeof bytes);
  return name;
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
    if (names_[g] == name) return g;
    at = (at + 1) & mask;
  }
  const uint32_t g = count();
  names_.push_back(name);
  table_[at] = g + 1;
  return g;
}

}  // namespace zev
