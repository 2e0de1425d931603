// Where each field of an IndexRecord lies in its 254 bytes, and the
// little-endian reads and writes of its number fields. The one statement of
// the layout: encoding, decoding and the thread order's in-place work on raw
// records all use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev::record_layout {

inline constexpr size_t kDepth = 0;
inline constexpr size_t kSeq = 2;
inline constexpr size_t kNumber = 4;
inline constexpr size_t kConference = 6;
inline constexpr size_t kConferenceWidth = 30;
inline constexpr size_t kAuthorId = kConference + kConferenceWidth;  // 36
inline constexpr size_t kAuthorIdWidth = 80;
inline constexpr size_t kAuthorHandle = kAuthorId + kAuthorIdWidth;  // 116
inline constexpr size_t kAuthorHandleWidth = 50;
inline constexpr size_t kLines = kAuthorHandle + kAuthorHandleWidth;  // 166
inline constexpr size_t kReplyTo = kLines + 2;                        // 168
inline constexpr size_t kSubject = kReplyTo + 2;                      // 170
inline constexpr size_t kSubjectWidth = 80;
inline constexpr size_t kOffset = kSubject + kSubjectWidth;  // 250
inline constexpr size_t kSize = kOffset + 4;                 // 254

// Reads a little-endian 16-bit field.
inline uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Writes a little-endian 16-bit field.
inline void write_u16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Reads a little-endian 32-bit field.
inline uint32_t read_u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Writes a little-endian 32-bit field.
inline void write_u32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace zev::record_layout
