/*
 * Turns a record into its 254 bytes and back, field by field at the layout's offsets, so padding
 * in the struct never reaches an index file. Encoding and decoding must stay mirror images. Text
 * fields travel at full width, which keeps the bytes after a NUL through a round trip.
 */
#include "index/index_record.h"

#include <cstring>

#include "platform/shift_jis.h"

namespace zev {

using namespace record_layout;

// Signed values pass through uint16_t, so a depth of -1 is stored as 0xFFFF and decode_record's
// cast brings back -1.
void encode_record(const IndexRecord& record, unsigned char out[kRecordSize]) {
  write_u16(out + kDepth, static_cast<uint16_t>(record.depth));
  write_u16(out + kSeq, static_cast<uint16_t>(record.seq));
  write_u16(out + kNumber, static_cast<uint16_t>(record.number));
  std::memcpy(out + kConference, record.conference, sizeof record.conference);
  std::memcpy(out + kAuthorId, record.author_id, sizeof record.author_id);
  std::memcpy(out + kAuthorHandle, record.author_handle, sizeof record.author_handle);
  write_u16(out + kLines, static_cast<uint16_t>(record.lines));
  write_u16(out + kReplyTo, static_cast<uint16_t>(record.reply_to));
  std::memcpy(out + kSubject, record.subject, sizeof record.subject);
  write_u32(out + kOffset, record.offset);
}

void decode_record(const unsigned char in[kRecordSize], IndexRecord& record) {
  record.depth = static_cast<int16_t>(read_u16(in + kDepth));
  record.seq = static_cast<int16_t>(read_u16(in + kSeq));
  record.number = static_cast<int16_t>(read_u16(in + kNumber));
  std::memcpy(record.conference, in + kConference, sizeof record.conference);
  std::memcpy(record.author_id, in + kAuthorId, sizeof record.author_id);
  std::memcpy(record.author_handle, in + kAuthorHandle, sizeof record.author_handle);
  record.lines = static_cast<int16_t>(read_u16(in + kLines));
  record.reply_to = static_cast<int16_t>(read_u16(in + kReplyTo));
  std::memcpy(record.subject, in + kSubject, sizeof record.subject);
  record.offset = read_u32(in + kOffset);
}

// width must be at least 1, since width - 1 reserves the NUL's byte: 85 single-byte characters for
// an 80-byte field keep 79.
void set_text_field(char* field, size_t width, const char* text, size_t n) {
  size_t keep = cut_on_char_boundary(text, n, width - 1);
  if (keep > 0) std::memmove(field, text, keep);  // an empty text may come without storage
  field[keep] = '\0';
}

// A field without a NUL yields width, so the search stays inside the array.
size_t text_field_length(const char* field, size_t width) {
  const void* nul = std::memchr(field, '\0', width);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width;
}

}  // namespace zev
