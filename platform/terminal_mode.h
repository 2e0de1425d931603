// The user's terminal mode, kept so that it can be put back exactly: by the
// console, around each command, and from a signal handler.
#pragma once

namespace zev {

// Saves the mode of terminal fd as the user's mode. False when fd is not a
// terminal; nothing is ever changed then.
bool save_user_mode(int fd);

// Keys one byte at a time, no echo, no line editing, no signal or flow
// control keys, Enter kept as CR; output processing stays as the user had
// it. discard_input drops input that arrived before the switch.
void enter_raw_mode(bool discard_input);

// Puts the saved user mode back (after pending output is drawn).
void restore_user_mode();

// True while enter_raw_mode is in effect.
bool raw_mode_active();

// SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE put the user's mode back first and
// then end the program as the signal would have.
void install_restore_on_signals();

}  // namespace zev
