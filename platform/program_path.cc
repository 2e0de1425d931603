/*
 * Cuts the last component off a path to get its directory. The link /proc/self/exe is asked first,
 * since the kernel keeps it whatever the caller passed as argv0; argv0 is used only when the link
 * gives nothing.
 */
#include "platform/program_path.h"

#include <limits.h>
#include <unistd.h>

namespace zev {

std::string directory_of(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;  // "a//b" is in "a"
  // Only slashes stood before the last name, as in "/zev" or "//zev", so the root is the answer
  // and not an empty string.
  if (end == 0) return "/";
  return std::string(path.substr(0, end));
}

std::string program_directory(const char* argv0) {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no ending zero and cuts a long target silently, so a completely filled buffer
  // counts as a failure.
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
    std::string dir = directory_of(std::string_view(buffer, static_cast<size_t>(n)));
    if (!dir.empty()) return dir;
  }
  return argv0 == nullptr ? std::string() : directory_of(argv0);
}

}  // namespace zev
