// Writes the Shift-JIS copy of a log that was converted to UTF-8 or EUC-JP,
// so that the scan and the screens read it as any other log.
#pragma once

#include <cstddef>
#include <string>

#include "index/log_charset.h"
#include "index/log_scanner.h"
#include "platform/binary_file.h"

namespace zev {

enum class LogCopyOutcome {
  copied,        // copy holds the whole log in Shift-JIS
  log_unread,    // the log cannot be opened, or a read failed
  copy_unwritten, // a write to the copy failed
};

struct LogCopyResult {
  LogCopyOutcome outcome = LogCopyOutcome::copied;
  size_t replaced = 0;  // characters Shift-JIS cannot hold, written as 〓
};

// Writes the log at log_path, read as charset (UTF-8 or EUC-JP), to copy
// (open for writing) in Shift-JIS, and closes copy. Line ends and every
// other ASCII byte stay as found; a UTF-8 byte order mark at the start is
// dropped. listener, when given, hears the way through the log as a scan's.
LogCopyResult copy_log_as_shift_jis(const std::string& log_path, LogCharset charset, BinaryFile& copy,
                                    ScanListener* listener = nullptr);

}  // namespace zev
