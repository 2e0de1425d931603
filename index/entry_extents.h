// Where each entry's own text lies in the raw log, as the scan reported it:
// kept in log order in a private scratch file, so that a search reads them
// in one sequential pass and holds only a block of them, whatever the
// number of entries.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "index/log_scanner.h"
#include "platform/binary_file.h"

namespace zev {

// One entry's text: [offset, end()) of the raw log. The last byte is kept
// rather than the end, which may be 2^32 in a log of exactly 4 GiB.
struct EntryExtent {
  uint32_t offset = 0;
  uint32_t last = 0;
  uint64_t end() const { return uint64_t{last} + 1; }
};

// Hands out extents in log order, a block at a time.
class ExtentSource {
 public:
  virtual ~ExtentSource() = default;
  // The next block; empty at the end, or when reading failed (failed() says).
  virtual std::span<const EntryExtent> next_block() = 0;
  virtual bool failed() const { return false; }
  // How many extents there are, when known ahead (0 otherwise).
  virtual uint32_t known_count() const { return 0; }
};

// Extents held in memory: for a small number of them.
class ExtentList : public ExtentSource {
 public:
  explicit ExtentList(std::span<const EntryExtent> extents) : extents_(extents) {}
  std::span<const EntryExtent> next_block() override { return std::exchange(extents_, {}); }

 private:
  std::span<const EntryExtent> extents_;
};

// Where an entry lies in log order, found from its record's offset and seq
// (the low 16 bits of that position, as the scan writes it) with the offset
// of every 65536th entry: a few KiB whatever the log.
class EntryPositions {
 public:
  // Called for every entry, in log order.
  void add(uint32_t offset) {
    if (count_ % kStride == 0) stride_offsets_.push_back(offset);
    ++count_;
  }
  uint32_t count() const { return count_; }
  // The position of the entry that begins at offset with seq; kNoPosition
  // when no entry can be there.
  uint32_t log_position(uint32_t offset, uint16_t seq) const;
  static constexpr uint32_t kNoPosition = UINT32_MAX;

 private:
  static constexpr uint32_t kStride = uint32_t{1} << 16;  // the entries one seq value stands for
  std::vector<uint32_t> stride_offsets_;  // the offsets of entries 0, kStride, 2 kStride, ...
  uint32_t count_ = 0;
};

// The scan's reports of where entries end, written to a scratch file in the
// working directory (beside the index) that has no name once open, so that
// nothing is left behind whatever happens to the program.
class EntryExtentFile : public EntryEndSink {
 public:
  EntryExtentFile() = default;
  // A large scratch file's last close, which gives back its pages, is left
  // to the process that holds files until the run has ended.
  ~EntryExtentFile() override;
  EntryExtentFile(const EntryExtentFile&) = delete;
  EntryExtentFile& operator=(const EntryExtentFile&) = delete;

  // Makes the scratch file; false when it cannot be made (every report is
  // then dropped, and usable() stays false).
  bool create();
  void entry_ended(uint32_t offset, uint64_t text_end) override;
  // Writes out what is still buffered; the extents can be read after it.
  // False when a write has failed.
  bool finish();
  // True once finished with every report stored.
  bool usable() const { return finished_ && !failed_; }
  uint32_t count() const { return positions_.count(); }
  const EntryPositions& positions() const { return positions_; }

  // Reads the extents from the first, a block at a time.
  class Reader : public ExtentSource {
   public:
    explicit Reader(const EntryExtentFile& file) : file_(file) {}
    std::span<const EntryExtent> next_block() override;
    bool failed() const override { return failed_; }
    uint32_t known_count() const override { return file_.count(); }

   private:
    const EntryExtentFile& file_;
    std::vector<EntryExtent> block_;
    uint32_t next_ = 0;
    bool failed_ = false;
  };

 private:
  void write_pending();

  BinaryFile file_;
  std::vector<EntryExtent> pending_;  // reported, not yet handed to file_
  EntryPositions positions_;
  uint32_t last_offset_ = 0;
  bool created_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

// The scan's reports handed straight to a search on another thread, a block
// at a time, so that the search keeps pace with the scan. At most a few
// blocks wait between them: when they are full, the scan waits.
class ExtentQueue : public EntryEndSink, public ExtentSource {
 public:
  // On the scan's thread.
  void entry_ended(uint32_t offset, uint64_t text_end) override;
  // No more reports: the last block goes too.
  void close();

  // On the search's thread. The blocks in order, then empty once closed and
  // all taken (or at once when the reports were out of order).
  std::span<const EntryExtent> next_block() override;
  bool failed() const override;
  // The search takes no more: the scan need not wait for it.
  void abandon();

  // Once the scan has closed the queue.
  const EntryPositions& positions() const { return positions_; }

 private:
  static constexpr size_t kBlocksWaiting = 32;

  void hand_on();  // the filled block to the waiting ones

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<EntryExtent>> waiting_;  // guarded
  bool closed_ = false;                           // guarded
  bool abandoned_ = false;                        // guarded
  bool failed_ = false;                           // guarded
  // The scan's own:
  std::vector<EntryExtent> filling_;
  EntryPositions positions_;
  uint32_t last_offset_ = 0;
  bool out_of_order_ = false;
  // The search's own:
  std::vector<EntryExtent> taken_;
};

}  // namespace zev
