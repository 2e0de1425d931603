// Reading and writing IndexRecords in an index file: record i at byte i x 254.
#pragma once

#include <cstdint>

#include "index/index_record.h"
#include "platform/binary_file.h"

namespace zev {

inline constexpr const char* kIndexFileName = "zev_temp.idx";
inline constexpr const char* kTreeFileName = "tree.idx";

// How making zev_temp.idx anew ended.
enum class IndexCreation {
  created,            // a new, empty, private file, listed for removal by a fatal signal
  directory_in_use,   // another ZEV holds this directory: nothing was touched
  same_as_log,        // zev_temp.idx is the log itself: nothing was touched
  failed,             // the system refused
};

// Makes zev_temp.idx in the working directory as a new file, for this run
// alone: takes the directory's lock first, then replaces what stands under
// the name (a leftover of an earlier run, a link, a pipe) without ever
// opening it, unless it is the log.
IndexCreation create_index_file(BinaryFile& index, const FileIdentity& log);

// True when this run made zev_temp.idx (and has not removed it yet); never
// for the index of another ZEV working in the same directory.
bool index_made_by_this_run();

// Deletes zev_temp.idx at the end of the run; false when it is not removed.
bool remove_index_file();

// Appends the record's 254 bytes at the file's current position.
bool append_record(BinaryFile& file, const IndexRecord& record);
// Reads record i; false at or beyond the end of the file, or on error.
bool read_record(BinaryFile& file, uint32_t i, IndexRecord& record);
// Reads the record at the current position; false when no whole record is left.
bool read_next_record(BinaryFile& file, IndexRecord& record);
// Rewrites record i in place.
bool write_record_at(BinaryFile& file, uint32_t i, const IndexRecord& record);

}  // namespace zev
