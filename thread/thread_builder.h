// Re-orders zev_temp.idx into reply threads, conference by conference, and
// gives every record its depth in its thread.
#pragma once

#include <string>

#include "index/log_scanner.h"
#include "platform/console.h"
#include "thread/ordered_copy.h"
#include "thread/thread_keys.h"

namespace zev {

// Prints the threading message and rewrites zev_temp.idx in the current
// directory in thread order. On any failure the index stays as it was.
// With progress given, it prints nothing itself: progress hears the work
// to do (bytes of the index, twice: read, then copied) and how far it got.
// known, when given, may hold the keys of the index's records (as the scan
// gathered them); they are used when they are as many as the records.
void build_threads(Console& console, ScanListener* progress = nullptr, ThreadKeys* known = nullptr);

// Writes the records of index_path in thread order to a new private file
// named tree_path and six more characters (never through a file or link
// planted under a name known in advance), then puts it in the place of
// index_path in one step. Returns false, with index_path untouched and the
// new file removed, when anything fails. Bytes after the last whole record
// are no record: they follow it unchanged.
bool thread_index_file(const std::string& index_path, const std::string& tree_path);

// As above, with the copy planned as given, and progress, when given,
// hearing how far the work has got as build_threads says.
bool thread_index_file(const std::string& index_path, const std::string& tree_path, const CopyPlan& plan,
                       ScanListener* progress = nullptr, ThreadKeys* known = nullptr);

}  // namespace zev
