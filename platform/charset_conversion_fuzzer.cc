// Arbitrary bytes converted from each charset, whole and in pieces: both
// give the same text and count, Shift-JIS becomes well-formed UTF-8, and
// what becomes Shift-JIS converts on to UTF-8 without a replacement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/charset_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 16;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (zev::SourceCharset source : {zev::SourceCharset::cp932, zev::SourceCharset::utf8, zev::SourceCharset::euc_jp}) {
    const zev::ConvertedText whole = zev::convert_text(source, text);
    zev::CharsetConverter converter(source);
    std::string out;
    for (size_t at = 0; at < text.size(); at += piece) converter.convert(text.substr(at, piece), out);
    converter.finish(out);
    if (out != whole.text || converter.replaced() != whole.replaced) abort();
    if (whole.replaced > 0 && whole.first_replaced.line == 0) abort();
    if (source == zev::SourceCharset::cp932) {
      if (!zev::is_utf8(whole.text)) abort();
    } else if (zev::convert_text(zev::SourceCharset::cp932, whole.text).replaced != 0) {
      abort();
    }
  }
  return 0;
}
