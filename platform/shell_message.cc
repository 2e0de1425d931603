/*
 * Writes messages straight to the file descriptors, without stdio buffers. Program texts are
 * converted from CP932 first when the terminal uses UTF-8, while bytes from the user skip that
 * step; both end in the same write loop.
 */
#include "platform/shell_message.h"

#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/charset_conversion.h"
#include "platform/terminal_charset.h"

namespace zev {

namespace {

int fd_of(ShellStream stream) { return stream == ShellStream::out ? STDOUT_FILENO : STDERR_FILENO; }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal that arrives before anything is written is no failure. A short write is none
    // either: the loop goes on with the bytes that are left.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool write_shell_message(ShellStream stream, std::string_view text) {
  const int fd = fd_of(stream);
  if (terminal_charset() != TerminalCharset::utf8) return write_all(fd, text);
  CharsetConverter converter(SourceCharset::cp932);
  std::string utf8;
  converter.convert(text, utf8);
  converter.finish(utf8);
  return write_all(fd, utf8);
}

bool write_shell_bytes(ShellStream stream, std::string_view bytes) { return write_all(fd_of(stream), bytes); }

}  // namespace zev
