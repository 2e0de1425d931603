// One ZEV per working directory: its index files have fixed names there.
#pragma once

namespace zev {

enum class DirectoryLock {
  held,         // this run holds the lock, until it ends
  busy,         // another process holds it: another ZEV is working here
  unavailable,  // the file system offers no lock here; nothing is held
};

// Takes an exclusive lock (flock) on the working directory itself, held
// until the process ends, so that the lock does not depend on any one file
// there: the index is replaced by rename while the lock stays. Never waits.
// Calling it again in the same directory gives held.
DirectoryLock lock_working_directory();

}  // namespace zev
