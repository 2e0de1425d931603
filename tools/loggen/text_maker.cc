/*
 * Strings random vocabulary words into sentences, then cuts and pads them to an exact byte length.
 */
#include "tools/loggen/text_maker.h"

#include "platform/shift_jis.h"

namespace zev::loggen {

// The goal counts from what out already holds. Size is checked only between sentences, so the last
// one is finished even past the goal; length 0 adds nothing.
void append_sentence_text(const Vocabulary& vocabulary, Prng& prng, size_t length, std::string& out) {
  const size_t goal = out.size() + length;
  while (out.size() < goal) {
    if (prng.chance(0.15)) out += prng.pick(vocabulary.fillers);
    const int64_t phrases = prng.between(1, 3);
    for (int64_t i = 0; i < phrases; ++i) {
      if (prng.chance(0.12)) {
        out += prng.pick(vocabulary.ascii_words);
      } else {
        out += prng.pick(vocabulary.nouns);
      }
      out += prng.pick(vocabulary.particles);
    }
    out += prng.pick(vocabulary.predicates);
    out += prng.pick(vocabulary.endings);
  }
}

void cut_text(std::string& text, size_t max) {
  text.resize(cut_on_char_boundary(text.data(), text.size(), max));
}

std::string make_exact_line(const Vocabulary& vocabulary, Prng& prng, size_t length) {
  std::string line;
  append_sentence_text(vocabulary, prng, length, line);
  // The cut can leave the line a byte short where a double-byte character straddles the limit; the
  // padding fills that.
  cut_text(line, length);
  static constexpr char kPad[] = ".-*~";
  // The -1 leaves out the terminating NUL.
  const char pad = kPad[prng.below(sizeof kPad - 1)];
  line.append(length - line.size(), pad);
  return line;
}

}  // namespace zev::loggen
