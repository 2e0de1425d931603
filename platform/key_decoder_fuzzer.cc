// Arbitrary terminal input (byte 0xFF followed by 0xFF stands for a pause):
// decoding ends, consumes everything, reads ESC for good after the end, and
// hands input without ESC bytes over unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/scripted_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int> script;
  std::string plain;
  bool has_esc = false;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
      script.push_back(zev::ScriptedBytes::kPause);
      ++i;
      continue;
    }
    script.push_back(data[i]);
    plain.push_back(static_cast<char>(data[i]));
    has_esc = has_esc || data[i] == 0x1B;
  }
  zev::ScriptedBytes bytes(script);
  zev::KeyDecoder keys(bytes);
  std::string got;
  // Every key takes at least one byte, so this loop is bounded.
  for (size_t n = 0; bytes.left() > 0; ++n) {
    if (n > size) abort();
    got.push_back(static_cast<char>(keys.next_key()));
  }
  // At most one byte is ever held back; after it, only ESC.
  std::string tail;
  for (int i = 0; i < 2; ++i) tail.push_back(static_cast<char>(keys.next_key()));
  for (int i = 0; i < 3; ++i) {
    if (keys.next_key() != 0x1B) abort();
  }
  if (!has_esc) {
    got += tail;
    if (got.compare(0, plain.size(), plain) != 0) abort();
  }
  return 0;
}
