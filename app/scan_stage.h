// The log scan as the program runs it: the scanning line on the screen, and
// the end of the program when the scan cannot go on.
#pragma once

#include <cstdint>
#include <string>

#include "index/log_scanner.h"
#include "platform/console.h"

namespace zev {

// Scans the log at log_path with the scanning line (and, when the console
// writes to a terminal, the running percentage for a large log). Returns 0 when the index is complete
// and bounds are set, 2 when a read error (or a failed write of the index)
// stopped the scan. Ends the program with status 1 (through fatal_exit)
// when the log cannot be opened, the index cannot be created, or the log
// holds no entry.
// records, when given, hears every record written; ends, where each entry's
// text ends; keys, the threading keys of every record.
int run_scan_stage(const std::string& log_path, uint16_t vsize, ListBounds& bounds, Console& console,
                   RecordSink* records = nullptr, EntryEndSink* ends = nullptr, RecordKeySink* keys = nullptr);

// The message, with its line end, that a fatal outcome prints; empty for
// the others.
std::string scan_failure_message(ScanOutcome outcome);

}  // namespace zev
