// Command-line options of zev-loggen and their parsing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::loggen {

enum class Profile { realistic, small };

struct Options {
  uint64_t seed = 1;
  uint64_t size = 0;        // stop once this many bytes are written (0: use entries)
  uint64_t entries = 300;   // number of entries when no size is given
  int conferences = 6;      // 1 to 40
  double mail_fraction = 0.06;
  int max_depth = 8;        // deepest reply chain, the thread's root counted as 1
  bool adversarial = false;
  Profile profile = Profile::realistic;
  std::string output;       // empty: standard output
  std::string manifest;     // empty: none
};

// Reads a byte count such as 4096, 64K, 10M or 2G (binary multiples).
// False when the text is not such a count.
bool parse_size(const std::string& text, uint64_t& bytes);

// Fills options from argv; on a bad argument returns false with a message
// in error. Sets help when --help or -h was given.
bool parse_options(const std::vector<std::string>& args, Options& options, bool& help, std::string& error);

// The usage text printed by --help.
const char* usage_text();

}  // namespace zev::loggen
