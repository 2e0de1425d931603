// Builds Shift-JIS sentences and lines of exact byte lengths from the
// vocabulary; the building block of bodies, subjects and handles.
#pragma once

#include <cstddef>
#include <string>

#include "tools/loggen/prng.h"
#include "tools/loggen/vocabulary.h"

namespace zev::loggen {

// Appends words and sentence ends to out until it holds at least length
// bytes (it may overshoot by one word).
void append_sentence_text(const Vocabulary& vocabulary, Prng& prng, size_t length, std::string& out);

// A line of exactly length bytes of valid Shift-JIS text, ending on a
// character boundary (padded with ASCII where a word does not fit).
std::string make_exact_line(const Vocabulary& vocabulary, Prng& prng, size_t length);

// Cuts text to at most max bytes without splitting a double-byte character.
void cut_text(std::string& text, size_t max);

}  // namespace zev::loggen
