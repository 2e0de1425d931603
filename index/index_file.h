// Reading and writing IndexRecords in an index file: record i at byte i x 254.
#pragma once

#include <cstdint>

#include "index/index_record.h"
#include "platform/binary_file.h"

namespace zev {

inline constexpr const char* kIndexFileName = "zev_temp.idx";
inline constexpr const char* kTreeFileName = "tree.idx";

// Appends the record's 254 bytes at the file's current position.
bool append_record(BinaryFile& file, const IndexRecord& record);
// Reads record i; false at or beyond the end of the file, or on error.
bool read_record(BinaryFile& file, uint32_t i, IndexRecord& record);
// Reads the record at the current position; false when no whole record is left.
bool read_next_record(BinaryFile& file, IndexRecord& record);
// Rewrites record i in place.
bool write_record_at(BinaryFile& file, uint32_t i, const IndexRecord& record);

}  // namespace zev
