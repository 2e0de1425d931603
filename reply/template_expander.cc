#include "reply/template_expander.h"

#include "platform/shift_jis.h"

namespace zev {

namespace {

// The replacement for "$" followed by code; false when code names no field.
bool dollar_code(const IndexRecord& entry, char code, std::string& out) {
  switch (code) {
    case 'N': out += std::to_string(static_cast<uint16_t>(entry.number)); return true;
    case 'K': out += text_field(entry.conference); return true;
    case 'I': out += text_field(entry.author_id); return true;
    case 'H': out += text_field(entry.author_handle); return true;
    case 'S': out += text_field(entry.subject); return true;
    default: return false;
  }
}

}  // namespace

std::string expand_template(const IndexRecord& entry, std::string_view tmpl) {
  std::string out;
  size_t i = 0;
  while (i < tmpl.size()) {
    unsigned char b = static_cast<unsigned char>(tmpl[i]);
    bool has_next = i + 1 < tmpl.size();
    if (is_lead_byte(b) && has_next && is_trail_byte(static_cast<unsigned char>(tmpl[i + 1]))) {
      out.append(tmpl.substr(i, 2));
      i += 2;
    } else if (b == '$') {
      i += (has_next && dollar_code(entry, tmpl[i + 1], out)) ? 2 : 1;
    } else if (b == '\\') {
      bool line_end = has_next && tmpl[i + 1] == 'n';
      if (line_end) out += '\n';
      i += line_end ? 2 : 1;
    } else {
      out += static_cast<char>(b);
      ++i;
    }
  }
  out.resize(cut_on_char_boundary(out.data(), out.size(), kExpansionMax));
  return out;
}

}  // namespace zev
