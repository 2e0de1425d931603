/*
 * Builds random body lines and measures each one once, with and without carry, so that the size of
 * any body can be summed from line indexes alone. make_line_pool stores the counts and whether a
 * line ends on a full 80-byte display line. body_display_lines adds the counts up and needs just
 * that flag from the line before. Both must follow the same counting rule, or stated sizes stop
 * matching the bodies.
 */
#include "tools/loggen/line_pool.h"

#include "tools/loggen/display_count.h"
#include "tools/loggen/text_maker.h"

namespace zev::loggen {

namespace {

std::string make_pool_text(const Vocabulary& vocabulary, Prng& prng) {
  const uint64_t roll = prng.below(100);
  if (roll < 9) return "";
  if (roll < 16) return make_exact_line(vocabulary, prng, 79);
  if (roll < 23) return make_exact_line(vocabulary, prng, 80);
  if (roll < 30) {
    // The 80th byte opens a double-byte character.
    std::string line = make_exact_line(vocabulary, prng, 79) + vocabulary.nouns[0].substr(0, 2);
    append_sentence_text(vocabulary, prng, static_cast<size_t>(prng.between(1, 90)), line);
    cut_text(line, 200);
    return line;
  }
  if (roll < 36) return make_exact_line(vocabulary, prng, static_cast<size_t>(prng.between(81, 200)));
  std::string line;
  if (roll < 46) line = "> ";
  append_sentence_text(vocabulary, prng, static_cast<size_t>(prng.between(2, 72)), line);
  cut_text(line, 78);
  return line;
}

}  // namespace

LinePool make_line_pool(const Vocabulary& vocabulary, Prng& prng, size_t count) {
  LinePool pool;
  pool.lines.reserve(count + vocabulary.signatures.size());
  for (size_t i = 0; i < count + vocabulary.signatures.size(); ++i) {
    PoolLine line;
    if (i < count) {
      line.text = make_pool_text(vocabulary, prng);
    } else {
      line.text = vocabulary.signatures[i - count];
      // Signatures take the indexes from count upward, after the random lines.
      pool.signatures.push_back(static_cast<uint32_t>(i));
    }
    const std::string with_end = line.text + '\n';
    const DisplayCount carried = measure_display_lines(with_end, true);
    const DisplayCount plain = measure_display_lines(with_end, false);
    line.carry_lines = static_cast<uint16_t>(carried.lines);
    line.plain_lines = static_cast<uint16_t>(plain.lines);
    // An empty line right after a full 80-byte display line does not count.
    line.carry_ends_full = carried.last_length == 80;
    line.plain_ends_full = plain.last_length == 80;
    if (line.text.rfind("> ", 0) == 0) pool.quoted.push_back(static_cast<uint32_t>(i));
    pool.lines.push_back(std::move(line));
  }
  return pool;
}

int64_t body_display_lines(const LinePool& pool, const std::vector<uint32_t>& body, bool carry) {
  int64_t total = 0;
  bool previous_full = false;
  for (uint32_t index : body) {
    const PoolLine& line = pool.lines[index];
    // Only an empty line can begin with the 1-byte piece that an 80-byte
    // display line before it swallows.
    if (!(line.text.empty() && previous_full)) total += carry ? line.carry_lines : line.plain_lines;
    // Also updated after a skipped empty line, so of two empty lines after a full one only the
    // first goes uncounted.
    previous_full = carry ? line.carry_ends_full : line.plain_ends_full;
  }
  return total;
}

}  // namespace zev::loggen
