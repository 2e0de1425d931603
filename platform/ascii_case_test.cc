// Lowering eight bytes at once gives what lowering each one gives, for
// every byte value in every place of the word, beside any neighbours.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace zev {
namespace {

uint64_t lowered_bytewise(uint64_t word) {
  unsigned char bytes[8];
  std::memcpy(bytes, &word, 8);
  for (unsigned char& b : bytes) b = ascii_lower(b);
  std::memcpy(&word, bytes, 8);
  return word;
}

TEST(AsciiCaseTest, AWordIsLoweredAsItsBytesAre) {
  std::mt19937_64 random(7);
  for (int place = 0; place < 8; ++place) {
    for (unsigned value = 0; value < 256; ++value) {
      for (uint64_t around : {uint64_t{0}, ~uint64_t{0}, uint64_t{0x4142595A5B40607B}, uint64_t{random()}, uint64_t{random()}}) {
        uint64_t word = around;
        unsigned char bytes[8];
        std::memcpy(bytes, &word, 8);
        bytes[place] = static_cast<unsigned char>(value);
        std::memcpy(&word, bytes, 8);
        ASSERT_EQ(ascii_lower_word(word), lowered_bytewise(word)) << "byte " << value << " at " << place;
      }
    }
  }
}

}  // namespace
}  // namespace zev
