// Scans the log once and writes one IndexRecord per article and mail entry
// into zev_temp.idx in the current directory.
#pragma once

#include <cstdint>
#include <string>

#include "index/log_chunks.h"
#include "platform/text_file.h"

namespace zev {

// The list bounds the scan leaves for the list browser.
struct ListBounds {
  uint32_t last_index = 0;  // position of the last record in zev_temp.idx
  uint32_t last_page = 0;   // list page (from 0) that holds the last record
};

// Reads the entry whose header line begins at offset exactly as the scan
// reads it, and returns the raw log position just behind the entry's own
// text: behind its body, or behind the line that ended it. offset itself
// when no entry begins there. The text after it, up to the next entry, is
// what the scan passes over between entries.
uint64_t entry_text_end(TextReader& log, uint64_t offset);

// How a scan ended.
enum class ScanOutcome {
  complete,           // index complete, bounds set
  stopped,            // a read error in the log stopped it
  index_not_written,  // zev_temp.idx did not take every record (a full disk)
  log_not_found,      // the log cannot be opened for reading; nothing created
  log_too_large,      // the log is beyond 32-bit positions; nothing created
  index_not_created,  // zev_temp.idx cannot be created
  directory_in_use,   // another ZEV works in this directory; nothing created or changed
  log_is_index,       // the log is zev_temp.idx itself; nothing created or changed
  no_entries,         // the log holds no entry; zev_temp.idx stays, empty
};

// What a scan reports on its way through the log; the program decides what
// of it reaches the screen.
class ScanListener {
 public:
  virtual ~ScanListener() = default;
  // The log is open and zev_temp.idx created; log_size counts bytes.
  virtual void scan_started(uint64_t log_size) = 0;
  // The position reached in the log, about once per kProgressStep bytes.
  virtual void scan_reached(uint64_t position) = 0;
  // The scan has left the log; called after every scan_started.
  virtual void scan_finished() = 0;
  // A read of the log reported an error, and the scan ended there as at the
  // end of the log (or stopped); called before scan_finished. The index
  // holds the entries read before it.
  virtual void scan_read_failed() {}
};

// Hears the records as they reach zev_temp.idx, in order, as their raw
// bytes, on a thread of the scan's own.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void records_written(const unsigned char* records, size_t count) = 0;
};

// The keys of one record, as a sink may keep them: what orders the records
// into threads.
struct RecordKeys {
  unsigned char conference[30];  // the field; its bytes up to its NUL count
  uint16_t number;
  uint16_t reply_to;
};

// Room a sink gives for the keys of records that another thread makes:
// keys[0, n), filled by that thread from the records' bytes.
struct LaterKeys {
  RecordKeys* keys = nullptr;
  size_t n = 0;
  void* batch = nullptr;  // the sink's own
};

// Hears the keys of every record written, in record order, before the
// record reaches the index: on the scan's own thread by record_keys, or
// filled into rooms the sink gives by the chunk workers that make the
// records. Threading takes its keys so off the thread that writes the
// index, which bounds the scan.
class RecordKeySink {
 public:
  virtual ~RecordKeySink() = default;
  virtual void record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) = 0;
  // Room for the keys of the next n records (n at most 4,096), which the
  // thread that makes their bytes fills, and then hands back with
  // later_keys_filled, from that thread. A sink may give no room (keys is
  // null): it then hears those keys by record_keys.
  virtual LaterKeys take_later_keys(size_t /*n*/) { return {}; }
  virtual void later_keys_filled(const LaterKeys& /*room*/) {}
};

// Fills keys from the 254 bytes of a record.
void keys_of_record(const unsigned char* record, RecordKeys& keys);

// Hears, for every record written, the raw log position just behind its
// entry's own text (what entry_text_end gives for the record's offset), in
// record order, on the scan's thread, before the record reaches the index.
class EntryEndSink {
 public:
  virtual ~EntryEndSink() = default;
  virtual void entry_ended(uint32_t offset, uint64_t text_end) = 0;
};

// Bytes of log between two scan_reached reports.
inline constexpr uint64_t kProgressStep = uint64_t{1} << 20;

// Scans the log at log_path (an empty path opens nothing) and sets bounds
// for list pages of vsize rows when the outcome is complete; otherwise the
// bounds are left as they were. listener, when given, hears the scan's way.
// chunks says how the log is read ahead on worker threads (the index is the
// same whatever it says). records, when given, hears every record written;
// ends, when given, where each entry's text ends; keys, the threading keys
// of every record.
ScanOutcome scan_log(const std::string& log_path, uint16_t vsize, ListBounds& bounds,
                     ScanListener* listener = nullptr, const ChunkPlan& chunks = default_chunk_plan(),
                     RecordSink* records = nullptr, EntryEndSink* ends = nullptr, RecordKeySink* keys = nullptr);

}  // namespace zev
