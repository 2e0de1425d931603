// The fixed 254-byte record that describes one entry of the log, and its
// encoding in the index files (layout in record_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/record_layout.h"

namespace zev {

inline constexpr size_t kRecordSize = record_layout::kSize;

// One entry of the log. Text fields hold Shift-JIS bytes ended by a NUL
// inside the field; bytes after the NUL carry no meaning but are kept.
struct IndexRecord {
  int16_t depth = 0;     // -1 unthreaded; depth in its reply thread otherwise
  int16_t seq = 0;       // low 16 bits of the record's position in scan order
  int16_t number = 0;    // the entry's number (low 16 bits)
  char conference[record_layout::kConferenceWidth] = {};
  char author_id[record_layout::kAuthorIdWidth] = {};
  char author_handle[record_layout::kAuthorHandleWidth] = {};
  int16_t lines = 0;     // body length in display lines, or a status code below 0
  int16_t reply_to = 0;  // number of the answered article, 0 for none
  char subject[record_layout::kSubjectWidth] = {};
  uint32_t offset = 0;   // raw byte position of the entry's header line in the log
};

// Status codes of `lines`.
inline constexpr int16_t kLinesDeletedByAuthor = -1;
inline constexpr int16_t kLinesDeletedByModerator = -2;
inline constexpr int16_t kLinesContinued = -3;  // header part holds a "... <" line
inline constexpr int16_t kLinesInBytes = -4;

// Lays the record out as its 254 bytes.
void encode_record(const IndexRecord& record, unsigned char out[kRecordSize]);
// Reads a record back from its 254 bytes.
void decode_record(const unsigned char in[kRecordSize], IndexRecord& record);

// Copies text (n bytes) into a text field of the given width, cut on a
// character boundary so that it and its NUL fit; bytes after the NUL are left.
void set_text_field(char* field, size_t width, const char* text, size_t n);

// set_text_field for a field array, whose width is its size.
template <size_t N>
void set_text_field(char (&field)[N], std::string_view text) {
  set_text_field(field, N, text.data(), text.size());
}

// Length of a text field's text: up to its NUL, never past the field.
size_t text_field_length(const char* field, size_t width);

// A text field's text, up to its NUL, never past the field.
template <size_t N>
std::string_view text_field(const char (&field)[N]) {
  return {field, text_field_length(field, N)};
}

}  // namespace zev
