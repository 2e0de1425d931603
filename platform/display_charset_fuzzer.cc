// Arbitrary bytes as untrusted text on a UTF-8 terminal: after the control
// bytes are neutralised and the text translated, the output must be valid
// UTF-8 that takes exactly one column per input byte.
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/display_charset.h"
#include "platform/east_asian_width.h"

namespace {

int columns(const std::string& utf8, int ambiguous_width) {
  std::mbstate_t state{};
  size_t i = 0;
  int total = 0;
  while (i < utf8.size()) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, utf8.data() + i, utf8.size() - i, &state);
    if (n == 0 || n > utf8.size() - i) return -1;
    i += n;
    int w = wc == L'\t' || wc == L'\n' ? 1 : wcwidth(wc);
    if (zev::is_ambiguous_width(static_cast<char32_t>(wc))) w = ambiguous_width;
    if (w < 0) return -1;
    total += w;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zev::DisplayTranslator narrow(1);
  static zev::DisplayTranslator wide(2);
  static const bool locale_set = [] {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) abort();
    uselocale(utf8);
    return true;
  }();
  (void)locale_set;
  const std::string text = zev::neutralize_controls(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int width : {1, 2}) {
    std::string out;
    (width == 1 ? narrow : wide).translate(text, out);
    if (columns(out, width) != static_cast<int>(size)) abort();
  }
  return 0;
}
