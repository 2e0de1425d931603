// How a signal that ends the program leaves things: as after a normal end,
// as far as a signal handler can.
#pragma once

namespace zev {

// From now on SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE end the program
// as the signal would have, after: a running command (the editor) has had
// the signal passed on and has ended; the screen ZEV or its editor had is
// cleared (or the alternate screen left); the terminal is back in the
// user's mode; the files this run made (run_files.h) are removed. A signal ignored when this is
// called (nohup, background jobs) stays ignored. SIGXFSZ is ignored: a
// write past the file size limit fails like one on a full disk. Calling it
// again does nothing more.
void install_fatal_signal_handlers();

// The terminal the screen is drawn on, cleared by a fatal signal; -1 for none.
void set_fatal_signal_screen(int output_fd);

}  // namespace zev
