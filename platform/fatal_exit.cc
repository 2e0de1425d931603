#include "platform/fatal_exit.h"

#include <cstdlib>

namespace zev {

void fatal_exit(Console& console, std::string_view message) {
  console.write_text(message);
  console.flush();
  console.restore();
  std::exit(1);
}

}  // namespace zev
