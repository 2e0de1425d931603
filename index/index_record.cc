#include "index/index_record.h"

#include <cstring>

#include "platform/shift_jis.h"

namespace zev {

namespace {
void put16(unsigned char* p, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<unsigned char>(u & 0xFF);
  p[1] = static_cast<unsigned char>(u >> 8);
}
int16_t get16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

void encode_record(const IndexRecord& r, unsigned char out[kRecordSize]) {
  put16(out + 0, r.depth);
  put16(out + 2, r.seq);
  put16(out + 4, r.number);
  std::memcpy(out + 6, r.conference, sizeof r.conference);
  std::memcpy(out + 36, r.author_id, sizeof r.author_id);
  std::memcpy(out + 116, r.author_handle, sizeof r.author_handle);
  put16(out + 166, r.lines);
  put16(out + 168, r.reply_to);
  std::memcpy(out + 170, r.subject, sizeof r.subject);
  put32(out + 250, r.offset);
}

void decode_record(const unsigned char in[kRecordSize], IndexRecord& r) {
  r.depth = get16(in + 0);
  r.seq = get16(in + 2);
  r.number = get16(in + 4);
  std::memcpy(r.conference, in + 6, sizeof r.conference);
  std::memcpy(r.author_id, in + 36, sizeof r.author_id);
  std::memcpy(r.author_handle, in + 116, sizeof r.author_handle);
  r.lines = get16(in + 166);
  r.reply_to = get16(in + 168);
  std::memcpy(r.subject, in + 170, sizeof r.subject);
  r.offset = get32(in + 250);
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
