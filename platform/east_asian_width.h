// Which characters a terminal may draw one or two columns wide, depending on
// how its user set it up (East Asian Width "ambiguous" in Unicode 14).
#pragma once

namespace zev {

// True when code_point (in the Basic Multilingual Plane) is of ambiguous
// East Asian width: Greek, Cyrillic, box drawing, ※, ○, private use, ...
bool is_ambiguous_width(char32_t code_point);

}  // namespace zev
