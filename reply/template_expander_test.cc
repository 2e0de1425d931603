#include "reply/template_expander.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zev {
namespace {

IndexRecord sample_entry() {
  IndexRecord e;
  e.number = -2;  // 65534 as the unsigned field
  std::strcpy(e.conference, "zev.test");
  std::strcpy(e.author_id, "ABC01234");
  std::strcpy(e.author_handle, "Taro");
  std::strcpy(e.subject, "100% sure");
  return e;
}

TEST(ExpandTemplate, Codes) {
  struct Case {
    std::string tmpl;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"$N", "65534"},
      {"<$N> $K, $I($H) $S", "<65534> zev.test, ABC01234(Taro) 100% sure"},
      {"$n$k$i$h$s", "nkihs"},               // lower case is no code
      {"$A$Z$1$ x", "AZ1 x"},                // neither is any other byte
      {"$$N", "65534"},                      // the dropped "$" lets the next one act
      {"end$", "end"},
      {"end\\", "end"},
      {"a\\nb", "a\nb"},
      {"\\\\n", "\n"},                       // two backslashes and n give one line end
      {"\\$S", "100% sure"},
      {"\\x\\N", "xN"},
      {"%s %d %%", "%s %d %%"},
      {"\x95\x5cn", "\x95\x5cn"},            // the second byte of a character is no backslash
      {"\x83\x5c\\n$S", "\x83\x5c\n100% sure"},
      {"\x94\x5c$N", "\x94\x5c" "65534"},
      {"x\x82", "x\x82"},                    // a lead byte at the very end stays
      {"\x82$N", "\x82" "65534"},            // a lead byte before a non-trail byte is one byte
  };
  IndexRecord e = sample_entry();
  for (const Case& c : cases) EXPECT_EQ(expand_template(e, c.tmpl), c.expected) << "template " << c.tmpl;
}

TEST(ExpandTemplate, NumberIsUnsignedDecimal) {
  struct Case {
    int16_t number;
    const char* expected;
  } cases[] = {{0, "0"}, {7, "7"}, {32767, "32767"}, {-32768, "32768"}, {-1, "65535"}};
  IndexRecord e = sample_entry();
  for (const Case& c : cases) {
    e.number = c.number;
    EXPECT_EQ(expand_template(e, "$N"), c.expected);
  }
}

TEST(ExpandTemplate, FieldsStopAtTheirWidth) {
  IndexRecord e = sample_entry();
  std::memset(e.subject, 'S', sizeof e.subject);  // no NUL inside the field
  EXPECT_EQ(expand_template(e, "$S"), std::string(sizeof e.subject, 'S'));
}

TEST(ExpandTemplate, LongExpansionIsCutOnACharacterBoundary) {
  IndexRecord e = sample_entry();
  std::string wide;
  for (int i = 0; i < 39; ++i) wide += "\x82\xa0";
  std::strcpy(e.subject, wide.c_str());
  std::string many;
  for (int i = 0; i < 14; ++i) many += "$S";
  // Characters start at even offsets: byte 1023 would be the first half of one.
  std::string cut = expand_template(e, many);
  EXPECT_EQ(cut.size(), 1022u);
  EXPECT_EQ(cut, (wide + wide + wide + wide + wide + wide + wide + wide + wide + wide + wide + wide + wide + wide)
                     .substr(0, 1022));
  // One byte in front puts a character's end on byte 1023.
  EXPECT_EQ(expand_template(e, "a" + many).size(), kExpansionMax);
}

}  // namespace
}  // namespace zev
