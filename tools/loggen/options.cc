/*
 * Turns the argument list into an Options value, going through it once from left to right and
 * stopping at the first bad argument. Options that take a value fetch the next argument through a
 * small lambda that moves the loop index, then pass it to a strict number parser that must use up
 * the whole text. Range checks follow each parse. Options may already be partly changed when
 * parsing fails, so the caller should use them only after a true result.
 */
#include "tools/loggen/options.h"

#include <cerrno>
#include <cstdlib>

namespace zev::loggen {

namespace {

// The first character must be a digit because strtoull itself would skip blanks and accept a sign,
// turning "-1" into 18446744073709551615. value may be overwritten even when the result is false.
bool parse_unsigned(const std::string& text, uint64_t& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoull reports overflow through errno but does not clear it on success, so an old error
  // would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  // Text left after the digits, as in "12x", makes the whole value bad.
  return errno == 0 && *end == '\0';
}

bool parse_fraction(const std::string& text, double& value) {
  // Without this check an empty text would pass as 0, since strtod converts nothing and leaves end
  // at the terminator.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The two comparisons also turn away NaN and infinity, which strtod can return. Exponent forms
  // such as "1e-1" are accepted.
  return *end == '\0' && value >= 0.0 && value <= 1.0;
}

}  // namespace

// For "64K" the multiple is 1024 and the digits are "64", giving 65536. A lone "K" leaves no
// digits and fails. bytes is set only on success.
bool parse_size(const std::string& text, uint64_t& bytes) {
  if (text.empty()) return false;
  uint64_t multiple = 1;
  std::string digits = text;
  switch (text.back()) {
    case 'K': case 'k': multiple = 1ULL << 10; break;
    case 'M': case 'm': multiple = 1ULL << 20; break;
    case 'G': case 'g': multiple = 1ULL << 30; break;
    default: break;
  }
  if (multiple != 1) digits.pop_back();
  uint64_t count = 0;
  // Dividing first avoids overflow in the product. With G the largest count is 17179869183; one
  // more would give 2^64, which wraps to 0.
  if (!parse_unsigned(digits, count) || count > (UINT64_MAX / multiple)) return false;
  bytes = count * multiple;
  return true;
}

// A repeated option overwrites the earlier one. --help does not end the loop, so later arguments
// are still checked.
bool parse_options(const std::vector<std::string>& args, Options& options, bool& help, std::string& error) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like, so "--seed --size" tries "--size" as the
    // seed. Raising i keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    uint64_t n = 0;
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--adversarial") {
      options.adversarial = true;
    } else if (arg == "--seed") {
      // The comma expression sets the message and then returns false. It also replaces the "needs
      // a value" text that the lambda may have set.
      if (!value(v) || !parse_unsigned(v, options.seed)) return error = "bad --seed", false;
    } else if (arg == "--size") {
      // Zero is refused because a size of 0 in Options means that the entry count decides.
      if (!value(v) || !parse_size(v, options.size) || options.size == 0) return error = "bad --size", false;
    } else if (arg == "--entries") {
      if (!value(v) || !parse_unsigned(v, options.entries) || options.entries == 0) return error = "bad --entries", false;
    } else if (arg == "--conferences") {
      // The range is checked on the 64-bit number, before the cast to int, so a huge value cannot
      // be cut down into the valid range.
      if (!value(v) || !parse_unsigned(v, n) || n < 1 || n > 40) return error = "bad --conferences (1-40)", false;
      options.conferences = static_cast<int>(n);
    } else if (arg == "--mail-fraction") {
      if (!value(v) || !parse_fraction(v, options.mail_fraction)) return error = "bad --mail-fraction (0-1)", false;
    } else if (arg == "--max-depth") {
      if (!value(v) || !parse_unsigned(v, n) || n < 1 || n > 64) return error = "bad --max-depth (1-64)", false;
      options.max_depth = static_cast<int>(n);
    } else if (arg == "--profile") {
      // No new message is set here, so a missing value is reported as "--profile needs a value".
      if (!value(v)) return false;
      if (v == "realistic") options.profile = Profile::realistic;
      else if (v == "small") options.profile = Profile::small;
      else return error = "bad --profile (realistic or small)", false;
    } else if (arg == "-o" || arg == "--output") {
      // An empty path is refused because an empty output already stands for standard output.
      if (!value(options.output) || options.output.empty()) return error = "bad -o", false;
    } else if (arg == "--manifest") {
      if (!value(options.manifest) || options.manifest.empty()) return error = "bad --manifest", false;
    } else {
      // Names are compared whole, so the form "--seed=5" ends up here too.
      error = "unknown argument: " + arg;
      return false;
    }
  }
  return true;
}

// The defaults and limits in this text are written by hand, so a change to Options or to the
// checks above has to be repeated here.
const char* usage_text() {
  return
      "usage: zev-loggen [options]\n"
      "Writes a synthetic ASAHI-NET log in Shift-JIS (CP932) with CR LF line ends.\n"
      "The same options and seed always give the same bytes.\n"
      "  --seed N            random seed (default 1)\n"
      "  --size BYTES        write entries until at least BYTES are written;\n"
      "                      suffixes K, M, G (1024-based), e.g. 64K, 1G\n"
      "  --entries N         write exactly N entries (default 300; ignored with --size)\n"
      "  --conferences N     number of conferences, 1-40 (default 6)\n"
      "  --mail-fraction F   share of mail entries, 0-1 (default 0.06)\n"
      "  --max-depth N       deepest reply chain, root counted as 1 (default 8)\n"
      "  --profile P         realistic (default): bodies of 1-100 lines, mostly 5-15,\n"
      "                      and menus and prompts between entries;\n"
      "                      small: bodies of 0-3 lines, many entries per megabyte\n"
      "  --adversarial       mix in malformed headers, lines over 255 bytes, lone CR,\n"
      "                      binary junk with ESC and NUL, numbers above 32767 and\n"
      "                      negative, \"=== \" lines in bodies, odd mail headers,\n"
      "                      a 0x1A in the middle and a truncated entry at the end\n"
      "  -o PATH             write to PATH instead of standard output\n"
      "  --manifest PATH     write one tab-separated line per entry: header offset,\n"
      "                      kind, number, lines as the index should hold it,\n"
      "                      body start and end offsets (-1 when there is no body)\n"
      "                      (a mail without a line count: its body up to the\n"
      "                      next \"=== \" line)\n"
      "Without --adversarial every entry yields exactly one index record.\n";
}

}  // namespace zev::loggen
