// Asks the terminal itself how it draws ambiguous-width characters.
#pragma once

#include <string>

#include "platform/byte_source.h"

namespace zev {

// Writes "※" at the start of the current line to out_fd, asks for the
// cursor position (ESC "[6n") and reads the answer from in, waiting at most
// timeout_ms in all; then erases the line again. Returns the columns the
// terminal drew the character in (1 or 2), or 0 without a usable answer.
// Bytes read that are not part of the answer (keys typed meanwhile) are
// appended to typeahead. The terminal must not echo or edit lines meanwhile.
int probe_ambiguous_width(int out_fd, ByteSource& in, int timeout_ms, std::string& typeahead);

// Finds a cursor position report ESC [ row ; column R in bytes, removes it
// and returns the column; 0 when there is none.
unsigned take_cursor_report(std::string& bytes);

}  // namespace zev
