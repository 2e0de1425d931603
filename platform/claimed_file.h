// A file of a fixed, user-chosen name that this run alone writes while it
// holds it: the reply file of a comment or a reply.
#pragma once

#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "platform/file_identity.h"

namespace zev {

enum class ClaimOutcome {
  claimed,        // the name holds a new, empty, private file, locked by this run
  not_regular,    // the name holds a symlink, a directory, a pipe or a device: left alone
  same_as_other,  // the name is another name of a file it must not be: left alone
  in_use,         // another process (another ZEV) holds it: left alone
  failed,         // the system refused; nothing is left behind
};

class ClaimedFile {
 public:
  ClaimedFile() = default;
  ~ClaimedFile();  // drops the lock; the file stays (release removes it)
  ClaimedFile(const ClaimedFile&) = delete;
  ClaimedFile& operator=(const ClaimedFile&) = delete;

  // Takes path for this run. A regular file there that no one holds (left
  // over) is replaced in one step by a new private one (0600), made beside
  // it and locked (flock) before it takes the name, so that the name never
  // names an unlocked file while a run holds it. Nothing is opened through a
  // symlink, and nothing that is one of forbidden (device and inode) is
  // touched.
  ClaimOutcome claim(const std::string& path, const std::vector<FileIdentity>& forbidden);

  // After an outside program had the file (an editor may have replaced it
  // by a rename): holds what the name names now. in_use when another run
  // has taken it meanwhile; not_regular when it is no plain file any more.
  // A name the program removed stays claimed: there is just no text.
  ClaimOutcome reclaim();

  // Opens the claimed file for writing and checks that it is the one held;
  // false otherwise.
  bool open_for_writing(BinaryFile& file) const;

  // Removes the name when it still names the file held, and drops the lock.
  void release();

  // True when path leads (symlinks followed) to the file held.
  bool is_reached_by(const std::string& path) const;

  const std::string& path() const { return path_; }

 private:
  bool holds_name() const;

  std::string path_;
  int fd_ = -1;
};

}  // namespace zev
