// Appends a finished comment or reply to the user's PADFILE.
#pragma once

#include <string>
#include <string_view>

namespace zev {

enum class PadfileResult {
  appended,  // fwd, the text and back follow the PADFILE's old text
  no_text,   // the text file cannot be opened: the PADFILE was not touched
  failed,    // the PADFILE cannot be opened, or a read or write failed; it holds what it held before
};

// Appends fwd, the text of the text-mode file at text_path (up to its end or
// its first 0x1A) and back to the PADFILE at pad_path, in text mode, from its
// text end: the first 0x1A among its last 128 bytes, else its physical end.
// A PADFILE that does not exist is created; one that exists is never emptied.
PadfileResult append_to_padfile(const std::string& pad_path, std::string_view fwd, const std::string& text_path,
                                std::string_view back);

}  // namespace zev
