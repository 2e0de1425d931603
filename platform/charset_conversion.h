// Text converted between Shift-JIS (CP932) and UTF-8 or EUC-JP through the
// system's iconv. A character the other side cannot hold is replaced, and
// the conversion says how many were and where the first one stood.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zev {

// What a conversion starts from; the target follows from it: Shift-JIS text
// becomes UTF-8, UTF-8 and EUC-JP text become Shift-JIS.
enum class SourceCharset { cp932, utf8, euc_jp };

// A place in the input: line counted from 1, byte within the line from 0.
struct TextPosition {
  size_t line = 0;
  size_t byte = 0;
};

// Written for a character that Shift-JIS cannot hold: 〓 (0x81 0xAC).
inline constexpr std::string_view kCp932Placeholder = "\x81\xac";
// Written for each byte of Shift-JIS text that has no character, as the
// screen shows it.
inline constexpr char kUtf8Placeholder = '?';

// Converts a text that may come in pieces. Line ends and every other ASCII
// byte pass unchanged; no padding is added. Shift-JIS to UTF-8 uses the
// same character table as the screen.
class CharsetConverter {
 public:
  explicit CharsetConverter(SourceCharset source);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  // Appends the converted form of piece to out. A character cut off at the
  // end of piece is completed by the next call.
  void convert(std::string_view piece, std::string& out);
  // Ends the text: a character left incomplete is replaced.
  void finish(std::string& out);

  // Characters replaced so far (a byte that begins no character counts as one).
  size_t replaced() const { return replaced_; }
  // Where the first replaced one stood; meaningful when replaced() > 0.
  TextPosition first_replaced() const { return first_replaced_; }

 private:
  // Converts what it can of input and returns how many bytes it used; the
  // rest is the start of a character cut off by the end of input.
  size_t convert_some(std::string_view input, std::string& out);
  void replace(size_t length, std::string& out);
  // Moves the input position over n bytes at s.
  void advance(const char* s, size_t n);

  SourceCharset source_;
  iconv_t cd_;
  std::string pending_;  // the start of a character cut off by the piece's end
  TextPosition at_{1, 0};
  size_t replaced_ = 0;
  TextPosition first_replaced_;
};

// The whole of a text converted at once.
struct ConvertedText {
  std::string text;
  size_t replaced = 0;
  TextPosition first_replaced;
};

ConvertedText convert_text(SourceCharset source, std::string_view text);

// True when text is well-formed UTF-8 from its first byte to its last.
bool is_utf8(std::string_view text);

}  // namespace zev
