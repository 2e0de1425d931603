#include "thread/thread_builder.h"

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "index/index_file.h"
#include "index/index_record.h"
#include "platform/file_replace.h"
#include "platform/sjis_texts.h"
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

bool write_tree(BinaryFile& index, const std::string& tree_path, const CopyPlan& plan) {
  const uint64_t size = index.size();
  const uint64_t count = size / kRecordSize;
  if (count > std::numeric_limits<uint32_t>::max()) return false;
  ThreadKeys keys;
  if (!read_thread_keys(index, static_cast<uint32_t>(count), keys)) return false;
  ThreadOrder order = order_threads(std::move(keys));

  // A leftover of that name is replaced, never written through.
  std::remove(tree_path.c_str());
  BinaryFile tree;
  if (!tree.open(tree_path, OpenMode::read_write_create)) return false;
  // Emptied only when the remove above failed: truncating makes some file
  // systems write the whole file out at close.
  const bool written = (tree.size() == 0 || tree.truncate(0)) && copy_in_order(index, tree, std::move(order), plan) &&
                       copy_tail(index, tree, count * kRecordSize, size);
  if (tree.close() && written) return true;
  std::remove(tree_path.c_str());
  return false;
}

}  // namespace

bool thread_index_file(const std::string& index_path, const std::string& tree_path, const CopyPlan& plan) {
  BinaryFile index;
  if (!index.open(index_path, OpenMode::read)) return false;
  // Without a whole record there is nothing to order; the file stays as it is.
  if (index.size() < kRecordSize) return true;
  const bool written = write_tree(index, tree_path, plan);
  index.close();
  if (!written) return false;
  if (!replace_file(tree_path, index_path)) {
    std::remove(tree_path.c_str());
    return false;
  }
  return true;
}

bool thread_index_file(const std::string& index_path, const std::string& tree_path) {
  return thread_index_file(index_path, tree_path, CopyPlan{});
}

void build_threads(Console& console) {
  console.write_text(sjis::kThreading);
  console.write_text("\n");
  console.flush();
  thread_index_file(kIndexFileName, kTreeFileName);
}

}  // namespace zev
