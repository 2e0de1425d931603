// The one way decimal numbers are read, in the log and in zev.cfg alike.
#pragma once

#include <cstdint>
#include <string_view>

namespace zev {

// Reads a decimal number at the start of text: spaces and tabs skipped, an
// optional "+" or "-", then the digits up to the first other byte. No digit
// gives 0. Keeps only the low 16 bits of the value, as a signed number:
// "40000" reads as -25536, "65537" as 1.
int16_t read_decimal(std::string_view text);

}  // namespace zev
