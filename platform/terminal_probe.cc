/*
 * Measures an ambiguous character by drawing it from column 1 and asking where the cursor went.
 * Incoming bytes are gathered until take_cursor_report can cut an answer out of them; the rest
 * goes back to the caller as typed keys.
 */
#include "platform/terminal_probe.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>


namespace zev {

namespace {

// "※" in UTF-8: ambiguous in East Asian width, drawn 1 or 2 wide.
constexpr std::string_view kProbe = "\r\xE2\x80\xBB\x1b[6n";
constexpr std::string_view kErase = "\r\x1b[K";

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

unsigned take_cursor_report(std::string& bytes) {
  // A sequence that is no report only moves the search to the next ESC, so an arrow key ahead of
  // the answer does no harm.
  for (size_t start = bytes.find('\x1b'); start != std::string::npos; start = bytes.find('\x1b', start + 1)) {
    size_t i = start + 1;
    if (i >= bytes.size() || bytes[i] != '[') continue;
    ++i;
    size_t row_digits = 0;
    while (i < bytes.size() && is_digit(bytes[i])) ++i, ++row_digits;
    if (row_digits == 0 || i >= bytes.size() || bytes[i] != ';') continue;
    ++i;
    unsigned column = 0;
    size_t column_digits = 0;
    // Six digits keep the column at 999999 at most; a seventh fails the test for R below.
    while (i < bytes.size() && is_digit(bytes[i]) && column_digits < 6) {
      column = column * 10 + static_cast<unsigned>(bytes[i] - '0');
      ++i, ++column_digits;
    }
    if (column_digits == 0 || i >= bytes.size() || bytes[i] != 'R') continue;
    bytes.erase(start, i + 1 - start);
    return column;
  }
  return 0;
}

int probe_ambiguous_width(int out_fd, ByteSource& in, int timeout_ms, std::string& typeahead) {
  if (!write_all(out_fd, kProbe)) return 0;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string got;
  unsigned column = 0;
  for (;;) {
    // The limit covers the whole answer: when 150 of 200 ms are gone, the next byte gets 50.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    unsigned char b = 0;
    if (left <= 0 || in.read_byte(b, static_cast<int>(left)) != ByteSource::Status::byte) break;
    got.push_back(static_cast<char>(b));
    // Only R can complete a report; a typed R finds none and reading goes on.
    if (b == 'R' && (column = take_cursor_report(got)) != 0) break;
  }
  write_all(out_fd, kErase);
  typeahead += got;
  // The probe started in column 1.
  if (column == 2) return 1;
  if (column == 3) return 2;
  return 0;
}

}  // namespace zev
