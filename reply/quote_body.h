// Copies an entry's body into the reply file as a quotation.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/binary_file.h"
#include "platform/text_file.h"

namespace zev {

// Reads lines display lines from log (positioned at the start of the body)
// and writes each to out in text mode with prefix in front. The line end
// left over from an 80-byte line is written alone, without prefix; a body
// that ends early gives a bare prefix for each missing line. Nothing is
// written when lines is 0 or negative. Returns false when a write failed.
bool quote_body(TextReader& log, BinaryFile& out, int16_t lines, std::string_view prefix);

}  // namespace zev
