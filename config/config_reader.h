// Reads zev.cfg: key=value lines, blanks dropped outside double quotes, the
// quote state carried from line to line.
#pragma once

#include <cstddef>
#include <string>
#include <span>
#include <string_view>

#include "config/settings.h"

namespace zev {

// zev.cfg is read in pieces of at most this many bytes, line end included;
// each piece is handled as a line of its own.
inline constexpr size_t kConfigPieceBytes = 255;

// What one file's lines share: whether the last double quote opened a quote.
struct ConfigReadState {
  bool inside_quotes = false;
};

// One key zev.cfg knows, and how its value is stored.
struct ConfigKey {
  std::string_view name;
  void (*store)(std::string_view value, Settings& settings);
};

// Every key zev.cfg knows, in the order of the settings. A new setting is
// a row here; the manual page's test reads the names from this table.
std::span<const ConfigKey> config_keys();

// Empties the ten texts, sets vsize to 23 and turns vsize=auto and the
// extended viewer keys off; thread_off is left alone.
void reset_config(Settings& settings);

// Applies one piece of zev.cfg (only its first kConfigPieceBytes bytes
// count) to settings: a known key gets its value, cut to fit on a character
// boundary; anything else changes no setting.
void apply_config_line(std::string_view line, ConfigReadState& state, Settings& settings);

// Reads the text-mode file at path into settings, line by line, until its
// end or a read error. False, with settings untouched, when it cannot be
// opened.
bool read_config_file(const std::string& path, Settings& settings);

// True when the file at path opens for reading as zev.cfg.
bool config_file_opens(const std::string& path);

}  // namespace zev
