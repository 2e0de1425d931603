// Removing large files without waiting for the system to give back their
// pages: that happens at a file's last close, tens of milliseconds for an
// index of a few hundred MiB, and the user would wait for it at the end of
// every run. A process of its own, the holder, keeps a reference to each
// such file and lets go only once this process has ended.
#pragma once

#include <string>

namespace zev {

// Starts the holder, once per process; later calls do nothing. Best called
// early: the fork that starts it costs by the size of the process. Without
// it (the system refuses) files are closed here, as they always were.
void start_file_holder();

// As remove_name: removes the name path, whatever it names, and is false
// when nothing was removed. When it named a regular file of some size, the
// holder takes a reference first (started now if it was not), so that this
// process's close is not the last. The name is gone when this returns,
// whatever happens to either process; the holder ends when this one does.
bool remove_name_detached(const std::string& path);

// For a file that has no name left: when fd is a regular file of some size,
// the holder (started now if it was not) takes a reference, so that closing
// fd here is not the file's last close. False when it takes none.
bool hand_last_close_to_holder(int fd);

}  // namespace zev
