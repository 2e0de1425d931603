#include "index/index_file.h"

#include "platform/detached_removal.h"
#include "platform/directory_lock.h"
#include "platform/run_files.h"

namespace zev {

IndexCreation create_index_file(BinaryFile& index, const FileIdentity& log) {
  // Without a lock on this file system the run goes on as it always did.
  if (lock_working_directory() == DirectoryLock::busy) return IndexCreation::directory_in_use;
  FileIdentity existing;
  if (identity_of_path(kIndexFileName, existing) && existing == log) return IndexCreation::same_as_log;
  if (!register_run_file(kIndexFileName, RemoveAt::signal)) return IndexCreation::failed;
  // Started while the process is small: it takes the index at the end.
  start_file_holder();
  // The name is this run's now: whatever stands under it is left over.
  remove_name(kIndexFileName);
  if (index.open(kIndexFileName, OpenMode::create_private)) return IndexCreation::created;
  forget_run_file(kIndexFileName);
  return IndexCreation::failed;
}

bool index_made_by_this_run() { return run_file_listed(kIndexFileName); }

bool remove_index_file() {
  // The index is the size of a third of the log: its pages go back after
  // the run, not during it.
  const bool removed = remove_name_detached(kIndexFileName);
  if (removed) forget_run_file(kIndexFileName);
  return removed;
}

bool append_record(BinaryFile& file, const IndexRecord& record) {
  unsigned char bytes[kRecordSize];
  encode_record(record, bytes);
  return file.write(bytes, kRecordSize);
}

bool read_next_record(BinaryFile& file, IndexRecord& record) {
  unsigned char bytes[kRecordSize];
  if (!file.read_exact(bytes, kRecordSize)) return false;
  decode_record(bytes, record);
  return true;
}

bool read_record(BinaryFile& file, uint32_t i, IndexRecord& record) {
  return file.seek(static_cast<uint64_t>(i) * kRecordSize) && read_next_record(file, record);
}

bool write_record_at(BinaryFile& file, uint32_t i, const IndexRecord& record) {
  return file.seek(static_cast<uint64_t>(i) * kRecordSize) && append_record(file, record) && file.flush();
}

}  // namespace zev
