// Which file the run reads as its log: the user's log, or a private
// Shift-JIS copy when the log was converted to UTF-8 or EUC-JP.
#pragma once

#include <string>

#include "platform/console.h"

namespace zev {

struct LogSource {
  std::string path;       // the file the scan, the list and the viewer open
  std::string copy_path;  // the copy this run made, or empty
};

// The name of every copy: this, six random characters and ".log", in the
// current directory beside the index.
inline constexpr const char* kLogCopyPrefix = "zev_temp_";

// Looks at the start of the log at log_path. A UTF-8 or EUC-JP log is
// copied, in Shift-JIS, to a new file only the user can open (with the
// scan's percentage on a large log), one line says so and how many
// characters became 〓, and the copy is handed out. Any other log, or one
// that cannot be read, is handed out as it is; so is a log whose copy
// cannot be made, after a line saying so.
LogSource prepare_log_source(const std::string& log_path, Console& console,
                             uint64_t percent_from_size = uint64_t{64} << 20);

// Deletes the copy when there is one.
void remove_log_copy(const LogSource& source);

}  // namespace zev
