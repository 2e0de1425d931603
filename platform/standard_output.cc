/*
 * Asks isatty about the descriptor; an error counts as no terminal.
 */
#include "platform/standard_output.h"

#include <unistd.h>

namespace zev {

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace zev
