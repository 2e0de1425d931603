#include "platform/text_mode_bytes.h"

#include <string>

#include <gtest/gtest.h>

namespace zev {
namespace {

bool is_special(char c) { return c == '\r' || c == '\n' || c == kTextEnd; }

// The vector paths must agree with a byte-by-byte look at every position:
// each special byte alone, and the bytes next to them that differ by one bit.
TEST(TextSpecialBytes, VectorPathsFindWhatAByteLoopFinds) {
  for (char probe : {'\r', '\n', kTextEnd, '\x0B', '\x1B', '\x0E', '\x2A', '\x8A'}) {
    for (size_t at = 0; at < 80; ++at) {
      std::string bytes(80, 'a');
      bytes[at] = probe;
      const size_t expected = is_special(probe) ? at : bytes.size();
      EXPECT_EQ(find_text_special(bytes.data(), bytes.size()), expected) << int(probe) << " at " << at;
      uint64_t mask = 0;
      for (size_t i = 0; i < 64; ++i) {
        if (is_special(bytes[i])) mask |= uint64_t{1} << i;
      }
      EXPECT_EQ(text_special_mask(bytes.data()), mask) << int(probe) << " at " << at;
    }
  }
}

TEST(TextSpecialBytes, FirstOfSeveralAndNoneWithinTheLength) {
  const std::string bytes = "abc\nde\rf" + std::string(20, 'x') + "\x1a";
  EXPECT_EQ(find_text_special(bytes.data(), bytes.size()), 3u);
  EXPECT_EQ(find_text_special(bytes.data() + 4, bytes.size() - 4), 2u);
  EXPECT_EQ(find_text_special(bytes.data() + 7, 20), 20u);
  EXPECT_EQ(find_text_special(bytes.data(), 0), 0u);
}

}  // namespace
}  // namespace zev
