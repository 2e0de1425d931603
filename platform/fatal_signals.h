// How a signal that ends the program leaves things: as after a normal end,
// as far as a signal handler can.
#pragma once

namespace zev {

// From now on SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE end the program
// as the signal would have, after: a running command (the editor) has had
// the signal passed on and has ended; the user's screen and terminal mode
// are back; the files this run made (run_files.h) are removed. A signal ignored when this is
// called (nohup, background jobs) stays ignored. Calling it again does
// nothing more.
void install_fatal_signal_handlers();

}  // namespace zev
