/*
 * Keeps a fixed table of paths to unlink when the run ends. Registering fills or updates a slot
 * and forgetting frees it, while an exit handler and a function for signal handlers walk the same
 * table to unlink. The state of a slot alone decides whether its path counts, so the bytes of a
 * freed slot may stay behind.
 */
#include "platform/run_files.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace zev {

namespace {

constexpr size_t kSlots = 8;
constexpr size_t kPathBytes = 4096;

// Fixed storage: the signal handler may read it at any moment. A slot's
// state is set only after its path is complete, and cleared before the path
// is reused.
enum SlotState : sig_atomic_t { kFree = 0, kSignalOnly = 1, kEveryEnd = 2 };
char g_paths[kSlots][kPathBytes];
volatile sig_atomic_t g_state[kSlots];

void remove_every_end_files() {
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] == kEveryEnd) {
      ::unlink(g_paths[i]);
      // Freed so that a signal arriving later during exit does not unlink the same name again.
      g_state[i] = kFree;
    }
  }
}

bool same_path(size_t slot, std::string_view path) {
  return std::strlen(g_paths[slot]) == path.size() && std::memcmp(g_paths[slot], path.data(), path.size()) == 0;
}

}  // namespace

bool register_run_file(std::string_view path, RemoveAt when) {
  // The limit leaves room for the ending zero: 4095 bytes fit, 4096 do not. A zero inside the path
  // would make unlink see a shorter name.
  if (path.empty() || path.size() >= kPathBytes || path.find('\0') != std::string_view::npos) return false;
  if (when == RemoveAt::every_end) {
    // A static local runs its initializer once, so the exit handler is added a single time however
    // many files ask for it.
    static const bool registered = (std::atexit(remove_every_end_files), true);
    (void)registered;
  }
  const sig_atomic_t state = when == RemoveAt::every_end ? kEveryEnd : kSignalOnly;
  // The whole table is searched for the path before a free slot is taken. Taking the first free
  // slot at once could list a path twice, and forgotten slots may lie before the one that holds
  // it.
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] != kFree && same_path(i, path)) {
      g_state[i] = state;
      return true;
    }
  }
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] != kFree) continue;
    std::memcpy(g_paths[i], path.data(), path.size());
    g_paths[i][path.size()] = '\0';
    // Keeps the compiler from moving the path copy below the state write, so a handler
    // interrupting this thread sees a free slot or a complete path.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_state[i] = state;
    return true;
  }
  return false;
}

void forget_run_file(std::string_view path) {
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] != kFree && same_path(i, path)) g_state[i] = kFree;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool run_file_listed(std::string_view path) {
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] != kFree && same_path(i, path)) return true;
  }
  return false;
}

void remove_run_files_for_signal() {
  for (size_t i = 0; i < kSlots; ++i) {
    if (g_state[i] != kFree) ::unlink(g_paths[i]);
  }
}

}  // namespace zev
