// Scans the log once and writes one IndexRecord per article and mail entry
// into zev_temp.idx in the current directory.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "platform/console.h"

namespace zev {

// The list bounds the scan leaves for the list browser.
struct ListBounds {
  uint32_t last_index = 0;  // position of the last record in zev_temp.idx
  uint32_t last_page = 0;   // list page (from 0) that holds the last record
};

// Scans the log at log_path. Returns 0 when the index is complete and bounds
// are set, 2 when a read error in the log (or a failed write of the index)
// stopped the scan; the bounds are then left as they were. Ends the program with
// status 1 (through fatal_exit) when the log cannot be opened, the index
// cannot be created, or the log holds no entry.
int scan_log(const std::string& log_path, const Settings& settings, ListBounds& bounds, Console& console);

// How a scan ended.
enum class ScanOutcome {
  complete,           // index complete, bounds set
  stopped,            // a read error in the log (or a failed write of the index) stopped it
  log_not_found,      // fatal: the log cannot be opened for reading
  log_too_large,      // fatal: the log is beyond 32-bit positions; nothing created
  index_not_created,  // fatal: zev_temp.idx cannot be created
  no_entries,         // fatal: the log holds no entry; zev_temp.idx stays, empty
};

// Where the scan may draw its running percentage.
struct ScanOptions {
  bool terminal = false;                              // standard output is a terminal
  uint64_t percent_from_size = uint64_t{64} << 20;    // only logs larger than this show it
};

// The scan itself, returning every outcome instead of ending the program:
// for a fatal outcome it has printed everything but that outcome's message.
ScanOutcome run_log_scan(const std::string& log_path, uint16_t vsize, const ScanOptions& options,
                         ListBounds& bounds, Console& console);

// The message, with its line end, that a fatal outcome prints; empty for
// the others.
std::string scan_failure_message(ScanOutcome outcome);

}  // namespace zev
