#include "config/config_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/charset_conversion.h"
#include "platform/decimal_number.h"
#include "platform/shift_jis.h"
#include "platform/text_file.h"

namespace zev {

namespace {

template <size_t N>
void store_text(char (&field)[N], std::string_view value) {
  // A setting is a NUL-ended text: a NUL byte in the file ends the value.
  value = value.substr(0, value.find('\0'));
  size_t n = cut_on_char_boundary(value.data(), value.size(), N - 1);
  std::memcpy(field, value.data(), n);
  std::memset(field + n, 0, N - n);
}

template <auto Field>
void store_text_setting(std::string_view value, Settings& settings) {
  store_text(settings.*Field, value);
}

void store_vsize(std::string_view value, Settings& settings) {
  settings.vsize_auto = equals_ignoring_case(value, "auto");
  settings.vsize = settings.vsize_auto ? kDefaultVsize : static_cast<uint16_t>(read_decimal(value));
}

void store_viewer_keys(std::string_view value, Settings& settings) {
  settings.viewer_keys_extended = equals_ignoring_case(value, "extended");
}

void store_thread(std::string_view value, Settings& settings) {
  settings.thread_off = equals_ignoring_case(value, "on") ? 0 : 1;
}

constexpr ConfigKey kConfigKeys[] = {
    {"editor", store_text_setting<&Settings::editor>},
    {"padfile", store_text_setting<&Settings::padfile>},
    {"tempfile", store_text_setting<&Settings::tempfile>},
    {"quote", store_text_setting<&Settings::quote>},
    {"com_fwd", store_text_setting<&Settings::com_fwd>},
    {"com_in", store_text_setting<&Settings::com_in>},
    {"com_back", store_text_setting<&Settings::com_back>},
    {"rpl_fwd", store_text_setting<&Settings::rpl_fwd>},
    {"rpl_in", store_text_setting<&Settings::rpl_in>},
    {"rpl_back", store_text_setting<&Settings::rpl_back>},
    {"vsize", store_vsize},
    {"thread", store_thread},
    {"viewer_keys", store_viewer_keys},
};

void apply_setting(std::string_view key, std::string_view value, Settings& settings) {
  for (const ConfigKey& known : kConfigKeys) {
    if (equals_ignoring_case(key, known.name)) {
      known.store(value, settings);
      return;
    }
  }
}

}  // namespace

std::span<const ConfigKey> config_keys() { return kConfigKeys; }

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
  settings.vsize_auto = false;
  settings.viewer_keys_extended = false;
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

namespace {

// Text beyond this is read as Shift-JIS without being held.
constexpr size_t kHeldConfigBytes = size_t{1} << 20;

// Applies text (CR bytes already dropped) in the pieces the text-mode
// reader would have handed out: at most kConfigPieceBytes, ending after a
// line end.
void apply_config_text(std::string_view text, ConfigReadState& state, Settings& settings) {
  while (!text.empty()) {
    size_t n = std::min(text.size(), kConfigPieceBytes);
    size_t line_end = text.substr(0, n).find('\n');
    if (line_end != std::string_view::npos) n = line_end + 1;
    apply_config_line(text.substr(0, n), state, settings);
    text.remove_prefix(n);
  }
}

bool holds_non_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// A zev.cfg written in UTF-8 is read as its Shift-JIS form. The editor
// command and the two paths keep their bytes as written: the shell and the
// file system take them as they are.
void apply_utf8_config(std::string_view text, Settings& settings) {
  ConfigReadState state;
  apply_config_text(convert_text(SourceCharset::utf8, text).text, state, settings);
  Settings as_written = settings;
  ConfigReadState raw_state;
  apply_config_text(text, raw_state, as_written);
  std::memcpy(settings.editor, as_written.editor, sizeof settings.editor);
  std::memcpy(settings.padfile, as_written.padfile, sizeof settings.padfile);
  std::memcpy(settings.tempfile, as_written.tempfile, sizeof settings.tempfile);
}

}  // namespace

// A zev.cfg is a few lines: a reader's buffer of 1 MiB, zeroed when it is
// made, cost the start of every run about half a millisecond.
constexpr size_t kConfigReadBytes = size_t{16} << 10;

bool read_config_file(const std::string& path, Settings& settings) {
  TextReader reader(kConfigReadBytes);
  if (!reader.open(path)) return false;
  char piece[kConfigPieceBytes + 1];
  size_t length = 0;
  std::string text;
  bool more = true;
  // Ends at the end of the file and on a read error alike: what was read stays.
  while (text.size() < kHeldConfigBytes && (more = reader.read_line(piece, kConfigPieceBytes, length) == ReadStatus::ok)) {
    text.append(piece, length);
  }
  if (!more && holds_non_ascii(text) && is_utf8(text)) {
    apply_utf8_config(text, settings);
  } else {
    ConfigReadState state;
    apply_config_text(text, state, settings);
    while (more && reader.read_line(piece, kConfigPieceBytes, length) == ReadStatus::ok) {
      apply_config_line(std::string_view(piece, length), state, settings);
    }
  }
  reader.close();
  return true;
}

bool config_file_opens(const std::string& path) {
  TextReader reader(1);
  if (!reader.open(path)) return false;
  reader.close();
  return true;
}

}  // namespace zev
