// Where the thread order finds its fields in a record's 254 raw bytes, so that
// records can be copied whole and only their depth rewritten.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

inline constexpr size_t kDepthOffset = 0;
inline constexpr size_t kNumberOffset = 4;
inline constexpr size_t kConferenceOffset = 6;
inline constexpr size_t kConferenceWidth = 30;
inline constexpr size_t kReplyToOffset = 168;

// Reads a little-endian 16-bit field.
inline uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Writes a little-endian 16-bit field.
inline void write_u16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace zev
