#include "config/config_reader.h"

#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/decimal_number.h"
#include "platform/shift_jis.h"
#include "platform/text_file.h"

namespace zev {

namespace {

struct TextSetting {
  std::string_view key;
  char* text;
  size_t storage;  // bytes of the field, its NUL included
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void store_text(const TextSetting& setting, std::string_view value) {
  // A setting is a NUL-ended text: a NUL byte in the file ends the value.
  value = value.substr(0, value.find('\0'));
  size_t n = cut_on_char_boundary(value.data(), value.size(), setting.storage - 1);
  std::memcpy(setting.text, value.data(), n);
  std::memset(setting.text + n, 0, setting.storage - n);
}

template <size_t N>
TextSetting text_setting(std::string_view key, char (&field)[N]) {
  return {key, field, N};
}

void apply_setting(std::string_view key, std::string_view value, Settings& s) {
  const TextSetting texts[] = {
      text_setting("editor", s.editor),   text_setting("padfile", s.padfile),
      text_setting("tempfile", s.tempfile), text_setting("quote", s.quote),
      text_setting("com_fwd", s.com_fwd), text_setting("com_in", s.com_in),
      text_setting("com_back", s.com_back), text_setting("rpl_fwd", s.rpl_fwd),
      text_setting("rpl_in", s.rpl_in),   text_setting("rpl_back", s.rpl_back),
  };
  for (const TextSetting& setting : texts) {
    if (equals_ignoring_case(key, setting.key)) {
      store_text(setting, value);
      return;
    }
  }
  if (equals_ignoring_case(key, "vsize")) {
    s.vsize = static_cast<uint16_t>(read_decimal(value));
  } else if (equals_ignoring_case(key, "thread")) {
    s.thread_off = equals_ignoring_case(value, "on") ? 0 : 1;
  }
}

}  // namespace

void reset_config(Settings& settings) {
  std::memset(settings.editor, 0, sizeof settings.editor);
  std::memset(settings.padfile, 0, sizeof settings.padfile);
  std::memset(settings.tempfile, 0, sizeof settings.tempfile);
  std::memset(settings.quote, 0, sizeof settings.quote);
  std::memset(settings.com_fwd, 0, sizeof settings.com_fwd);
  std::memset(settings.com_in, 0, sizeof settings.com_in);
  std::memset(settings.com_back, 0, sizeof settings.com_back);
  std::memset(settings.rpl_fwd, 0, sizeof settings.rpl_fwd);
  std::memset(settings.rpl_in, 0, sizeof settings.rpl_in);
  std::memset(settings.rpl_back, 0, sizeof settings.rpl_back);
  settings.vsize = kDefaultVsize;
}

void apply_config_line(std::string_view line, ConfigReadState& state, Settings& settings) {
  if (line.size() > kConfigPieceBytes) line = line.substr(0, kConfigPieceBytes);
  // A line without "=" is passed over before stripping: its quotes do not count.
  if (line.find('=') == std::string_view::npos) return;

  char stripped[kConfigPieceBytes];
  size_t length = 0;
  for (char c : line) {
    if (c == '"') {
      state.inside_quotes = !state.inside_quotes;
    } else if ((c == ' ' || c == '\t') && !state.inside_quotes) {
      // blanks outside quotes are dropped
    } else {
      stripped[length++] = c;
    }
  }
  std::string_view text(stripped, length);
  size_t equals = text.find('=');
  std::string_view value = text.substr(equals + 1);
  size_t line_end = value.find('\n');
  if (line_end != std::string_view::npos) value = value.substr(0, line_end);
  apply_setting(text.substr(0, equals), value, settings);
}

bool read_config_file(const std::string& path, Settings& settings) {
  TextReader reader;
  if (!reader.open(path)) return false;
  ConfigReadState state;
  char piece[kConfigPieceBytes + 1];
  size_t length = 0;
  // Ends at the end of the file and on a read error alike: what was read stays.
  while (reader.read_line(piece, kConfigPieceBytes, length) == ReadStatus::ok) {
    apply_config_line(std::string_view(piece, length), state, settings);
  }
  reader.close();
  return true;
}

}  // namespace zev
