#include "index/index_file.h"

namespace zev {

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
