#include "platform/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zev {

std::string create_private_temp_file() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern += "zev-reply-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());  // mode 0600
  if (fd < 0) return {};
  ::close(fd);
  return std::string(name.data());
}

}  // namespace zev
