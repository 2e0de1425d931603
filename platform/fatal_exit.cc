#include "platform/fatal_exit.h"

#include <cstdlib>

namespace zev {

void fatal_exit(Console& console, std::string_view message) {
  // On the user's own screen, where the message stays readable.
  console.leave_alternate_screen();
  console.write_text(message);
  console.flush();
  console.restore();
  std::exit(1);
}

}  // namespace zev
