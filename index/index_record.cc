#include "index/index_record.h"

#include <cstring>

#include "platform/shift_jis.h"

namespace zev {

using namespace record_layout;

void encode_record(const IndexRecord& r, unsigned char out[kRecordSize]) {
  write_u16(out + kDepth, static_cast<uint16_t>(r.depth));
  write_u16(out + kSeq, static_cast<uint16_t>(r.seq));
  write_u16(out + kNumber, static_cast<uint16_t>(r.number));
  std::memcpy(out + kConference, r.conference, sizeof r.conference);
  std::memcpy(out + kAuthorId, r.author_id, sizeof r.author_id);
  std::memcpy(out + kAuthorHandle, r.author_handle, sizeof r.author_handle);
  write_u16(out + kLines, static_cast<uint16_t>(r.lines));
  write_u16(out + kReplyTo, static_cast<uint16_t>(r.reply_to));
  std::memcpy(out + kSubject, r.subject, sizeof r.subject);
  write_u32(out + kOffset, r.offset);
}

void decode_record(const unsigned char in[kRecordSize], IndexRecord& r) {
  r.depth = static_cast<int16_t>(read_u16(in + kDepth));
  r.seq = static_cast<int16_t>(read_u16(in + kSeq));
  r.number = static_cast<int16_t>(read_u16(in + kNumber));
  std::memcpy(r.conference, in + kConference, sizeof r.conference);
  std::memcpy(r.author_id, in + kAuthorId, sizeof r.author_id);
  std::memcpy(r.author_handle, in + kAuthorHandle, sizeof r.author_handle);
  r.lines = static_cast<int16_t>(read_u16(in + kLines));
  r.reply_to = static_cast<int16_t>(read_u16(in + kReplyTo));
  std::memcpy(r.subject, in + kSubject, sizeof r.subject);
  r.offset = read_u32(in + kOffset);
}

void set_text_field(char* field, size_t width, const char* text, size_t n) {
  size_t keep = cut_on_char_boundary(text, n, width - 1);
  if (keep > 0) std::memmove(field, text, keep);  // an empty text may come without storage
  field[keep] = '\0';
}

size_t text_field_length(const char* field, size_t width) {
  const void* nul = std::memchr(field, '\0', width);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width;
}

}  // namespace zev
