// Hands the threading keys of the scan's records on to a sink that runs on
// a thread of its own, in batches. The scan's thread only takes room for
// them: the chunk workers fill it from the records they make, while the
// records are in their caches. With threads on, the scan's thread bounds
// the scan, and the keys took it as long as its own work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "index/log_scanner.h"

namespace zev {

class KeysBehind : public RecordKeySink {
 public:
  // sink hears every key, in order, on the thread of this object's own, or
  // in finish() on the caller's; on a single CPU all on the caller's, and
  // no room is given for later keys.
  explicit KeysBehind(RecordKeySink& sink);
  ~KeysBehind() override;
  KeysBehind(const KeysBehind&) = delete;
  KeysBehind& operator=(const KeysBehind&) = delete;

  void record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) override;
  LaterKeys take_later_keys(size_t n) override;
  // From any thread.
  void later_keys_filled(const LaterKeys& room) override;
  // Returns once sink has heard every key given so far, the rooms taken
  // filled first; the caller may then read what sink made of them.
  void finish();

 private:
  struct Batch {
    std::unique_ptr<RecordKeys[]> keys;
    size_t size = 0;
    unsigned unfilled = 0;  // rooms taken from it not yet filled; under mutex_
  };

  static std::unique_ptr<Batch> new_batch();
  void hand_over();
  void pass(const Batch& batch);
  void run();

  RecordKeySink& sink_;
  std::unique_ptr<Batch> filling_;
  size_t made_ = 1;  // batches made so far, filling_ included
  bool behind_;      // a thread of its own hands the keys on

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> waiting_;  // handed over, to be passed on in order
  std::vector<std::unique_ptr<Batch>> free_;    // passed on, to be filled again
  bool working_ = false;                        // the thread is passing on one it took
  bool stopping_ = false;
  std::thread thread_;  // started with the first full batch
};

}  // namespace zev
