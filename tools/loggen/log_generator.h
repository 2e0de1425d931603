// Writes a whole synthetic log for the given options. The bytes depend on
// the options and the seed alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tools/loggen/options.h"

namespace zev::loggen {

// What the generator knows about one entry it wrote.
struct ManifestEntry {
  uint64_t offset = 0;        // raw position of the header line
  std::string kind;           // article, deleted, moderated, cut, bytes, mail-lines, mail-from, hostile-*
  int64_t number = 0;         // as written (the index keeps the low 16 bits)
  bool known = true;          // false for hostile entries: lines and body are not promised
  int64_t lines = 0;          // the lines value the index should hold
  int64_t body_start = -1;    // raw offset of the first body byte, -1 without a body
  int64_t body_end = -1;      // raw offset just past the body
};

using ByteSink = std::function<void(std::string_view)>;
using ManifestSink = std::function<void(const ManifestEntry&)>;

// Generates the log into write (called with large pieces, in order) and,
// when report is set, reports every entry in log order.
void generate_log(const Options& options, const ByteSink& write, const ManifestSink& report);

}  // namespace zev::loggen
