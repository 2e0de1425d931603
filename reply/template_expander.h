// Fills a reply template with the fields of the entry being answered.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "index/index_record.h"

namespace zev {

// The longest expansion; a longer one is cut on a character boundary.
inline constexpr size_t kExpansionMax = 1023;

// Returns tmpl with $N (number, unsigned), $K (conference), $I (author_id),
// $H (author_handle), $S (subject) and \n (line end) replaced. Any other "$"
// or "\" is dropped and the byte after it read afresh; a double-byte
// character is copied whole, so its second byte never starts a code.
std::string expand_template(const IndexRecord& entry, std::string_view tmpl);

}  // namespace zev
