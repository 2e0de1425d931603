// Test input for the key decoder: bytes, with pauses longer than any
// escape-sequence timeout and terminal events (wakes) between them, then
// the end of input.
#pragma once

#include <string>
#include <vector>

#include "platform/byte_source.h"

namespace zev {

class ScriptedBytes : public ByteSource {
 public:
  static constexpr int kPause = -1;
  static constexpr int kWake = -2;

  explicit ScriptedBytes(std::vector<int> script) : script_(std::move(script)) {}
  // Plain bytes, no pauses.
  explicit ScriptedBytes(const std::string& bytes) {
    for (char c : bytes) script_.push_back(static_cast<unsigned char>(c));
  }

  // A pause is a timeout for a timed wait; a wait for ever sits it out.
  Status read_byte(unsigned char& byte, int timeout_ms) override {
    while (next_ < script_.size() && script_[next_] == kPause) {
      ++next_;
      if (timeout_ms >= 0) return Status::timeout;
    }
    if (next_ == script_.size()) return Status::end;
    if (script_[next_] == kWake) {
      ++next_;
      return Status::wake;
    }
    byte = static_cast<unsigned char>(script_[next_++]);
    return Status::byte;
  }

  size_t left() const { return script_.size() - next_; }

 private:
  std::vector<int> script_;
  size_t next_ = 0;
};

}  // namespace zev
