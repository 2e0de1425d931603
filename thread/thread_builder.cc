#include "thread/thread_builder.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "index/index_file.h"
#include "index/index_record.h"
#include "platform/detached_removal.h"
#include "platform/file_replace.h"
#include "platform/run_files.h"
#include "platform/temp_file.h"
#include "platform/sjis_texts.h"
#include "platform/thread_start.h"
#include "thread/thread_keys.h"
#include "thread/thread_order.h"

namespace zev {

namespace {

// Copies the bytes after the last whole record, if any, to the end of tree.
bool copy_tail(BinaryFile& index, BinaryFile& tree, uint64_t from, uint64_t size) {
  if (from == size) return true;
  std::vector<unsigned char> tail(static_cast<size_t>(size - from));
  return index.seek(from) && index.read_exact(tail.data(), tail.size()) && tree.write(tail.data(), tail.size());
}

void remove_tree(const std::string& path) {
  std::remove(path.c_str());
  forget_run_file(path);
}

// Writes the records in thread order into a new private file of a name no
// one can foresee, beside tree_path; tree_path becomes that name. Nothing is
// left on failure.
bool write_tree(BinaryFile& index, std::string& tree_path, const CopyPlan& plan, ScanListener* progress,
                ThreadKeys* known) {
  const uint64_t size = index.size();
  const uint64_t count = size / kRecordSize;
  if (count > kMostOrderedRecords) return false;
  ThreadKeys keys;
  if (known != nullptr && known->size() == count) {
    keys = std::move(*known);
  } else if (!read_thread_keys(index, static_cast<uint32_t>(count), keys)) {
    return false;
  }
  if (progress) progress->scan_reached(size);
  ThreadOrder order = order_threads(std::move(keys));

  BinaryFile tree;
  tree_path = create_private_file(tree, tree_path + ".", "");
  if (tree_path.empty()) return false;
  if (!register_run_file(tree_path, RemoveAt::signal)) {
    tree.close();
    std::remove(tree_path.c_str());
    return false;
  }
  auto copied = [&](uint64_t records) {
    if (progress) progress->scan_reached(size + records * kRecordSize);
  };
  const bool written =
      copy_in_order(index, tree, std::move(order), plan, copied) && copy_tail(index, tree, count * kRecordSize, size);
  if (tree.close() && written) return true;
  remove_tree(tree_path);
  return false;
}

// Closes the replaced index where nothing waits for it: its pages are
// given back when the last handle to it goes, which takes a while for a
// large index. The process that holds files until the run has ended takes
// that last handle; without it, a thread of its own closes the index (and
// the run's end may still wait for it).
void close_in_background(std::unique_ptr<BinaryFile> index) {
  if (hand_last_close_to_holder(index->descriptor())) {
    index->close();
    return;
  }
  try {
    start_thread([file = std::move(index)] { file->close(); }).detach();
  } catch (const std::system_error&) {
    // A refused thread: the handle closes here as the lambda goes.
  }
}

}  // namespace

bool thread_index_file(const std::string& index_path, const std::string& tree_path, const CopyPlan& plan,
                       ScanListener* progress, ThreadKeys* known) {
  auto index = std::make_unique<BinaryFile>();
  if (!index->open(index_path, OpenMode::read)) return false;
  // Without a whole record there is nothing to order; the file stays as it is.
  if (index->size() < kRecordSize) return true;
  std::string made = tree_path;
  if (!write_tree(*index, made, plan, progress, known)) return false;
  // The index stays open over the replacement, so that removing its name
  // is quick and giving back its pages is left to the closing.
  const bool replaced = replace_file(made, index_path);
  if (!replaced) std::remove(made.c_str());
  forget_run_file(made);
  if (replaced) close_in_background(std::move(index));
  return replaced;
}

bool thread_index_file(const std::string& index_path, const std::string& tree_path) {
  return thread_index_file(index_path, tree_path, CopyPlan{});
}

void build_threads(Console& console, ScanListener* progress, ThreadKeys* known) {
  if (progress == nullptr) {
    console.write_text(sjis::kThreading);
    console.write_text("\n");
    console.flush();
    thread_index_file(kIndexFileName, kTreeFileName, CopyPlan{}, nullptr, known);
    return;
  }
  BinaryFile index;
  const uint64_t size = index.open(kIndexFileName, OpenMode::read) ? index.size() : 0;
  index.close();
  progress->scan_started(2 * size);
  thread_index_file(kIndexFileName, kTreeFileName, CopyPlan{}, progress, known);
  progress->scan_finished();
}

}  // namespace zev
