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
// are set, 2 when a read error stopped the scan. Ends the program with
// status 1 (through fatal_exit) when the log cannot be opened, the index
// cannot be created, or the log holds no entry.
int scan_log(const std::string& log_path, const Settings& settings, ListBounds& bounds, Console& console);

}  // namespace zev
