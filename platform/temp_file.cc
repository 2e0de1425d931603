/*
 * Creates new files under random names in two ways. One lets mkstemp pick the name and closes the
 * file, so the caller gets only a path; the other draws names itself, so that a suffix can follow
 * the random part, and leaves the file open.
 */
#include "platform/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <vector>

namespace zev {

std::string create_private_temp_file(std::string_view stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern += stem;
  pattern += "-XXXXXX";
  // mkstemp writes the chosen letters over the X's, so it needs a writable buffer with an ending
  // zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());  // mode 0600
  if (fd < 0) return {};
  ::close(fd);
  return std::string(name.data());
}

std::string create_private_file(BinaryFile& file, std::string_view prefix, std::string_view suffix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  // Both bounds are inclusive and sizeof counts the ending zero: 63 bytes hold 62 letters and
  // digits, so the last index is 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path(prefix);
    for (int i = 0; i < 6; ++i) path += kLetters[pick(random)];
    path += suffix;
    if (file.open(path, OpenMode::create_private)) return path;
    // Only a name already taken is worth another draw; an error such as a missing directory would
    // come back each time. This relies on errno still holding the reason open failed.
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace zev
