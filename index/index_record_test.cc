/*
 * Pins the record's byte layout and the cutting of text fields. The expected bytes are spelled out
 * with literal offsets, so a shifted field fails here even if encoding and decoding still agree
 * with each other.
 */
#include "index/index_record.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/sjis_texts.h"

namespace zev {
namespace {

TEST(IndexRecord, EncodesLittleEndianAtFixedOffsets) {
  IndexRecord r;
  r.depth = -1;
  r.seq = 0x1234;
  r.number = -2;
  set_text_field(r.conference, "conf");
  set_text_field(r.author_id, "id");
  set_text_field(r.author_handle, "h");
  r.lines = -4;
  r.reply_to = 0x0102;
  set_text_field(r.subject, "s");
  r.offset = 0xA1B2C3D4;
  unsigned char bytes[kRecordSize];
  encode_record(r, bytes);
  std::string expected(kRecordSize, '\0');
  // Low byte first: 0x1234 becomes 34 12, and -2 becomes fe ff.
  expected.replace(0, 6, "\xff\xff\x34\x12\xfe\xff", 6);
  expected.replace(6, 4, "conf");
  expected.replace(36, 2, "id");
  expected.replace(116, 1, "h");
  expected.replace(166, 4, "\xfc\xff\x02\x01", 4);
  expected.replace(170, 1, "s");
  expected.replace(250, 4, "\xd4\xc3\xb2\xa1", 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), kRecordSize), expected);

  // Encoding the decoded record again compares all fields at once, including the zero bytes behind
  // each text.
  IndexRecord back;
  decode_record(bytes, back);
  unsigned char again[kRecordSize];
  encode_record(back, again);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), kRecordSize), expected);
}

TEST(IndexRecord, TextFieldsAreCutToFitWithTheirNul) {
  const std::string note(sjis::kNoteMark);
  struct Case {
    std::string text;
    std::string stored;
  };
  // The subject holds 79 bytes and a NUL. After 78 letters the two-byte mark would need 80, so it
  // is dropped whole; after 77 it just fits.
  const Case cases[] = {
      {std::string(79, 's'), std::string(79, 's')},
      {std::string(85, 's'), std::string(79, 's')},
      {std::string(78, 's') + note, std::string(78, 's')},   // no lone lead byte before the NUL
      {std::string(77, 's') + note + "x", std::string(77, 's') + note},
      {"", ""},
  };
  for (const Case& c : cases) {
    IndexRecord r;
    // The filler makes any write behind the NUL visible.
    std::fill(std::begin(r.subject), std::end(r.subject), 'z');
    set_text_field(r.subject, c.text);
    EXPECT_EQ(std::string(r.subject, text_field_length(r.subject, sizeof r.subject)), c.stored);
    EXPECT_EQ(r.subject[c.stored.size()], '\0');
    // Nothing after the NUL is touched.
    if (c.stored.size() + 1 < sizeof r.subject) {
      // A 79-byte text puts its NUL in the last byte, leaving nothing behind it to check.
      EXPECT_EQ(r.subject[c.stored.size() + 1], 'z');
    }
  }
}

}  // namespace
}  // namespace zev
