// The user's terminal mode and screen, kept so that they can be put back
// exactly: by the console, around each command, and from signal handlers.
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

// Puts the user's screen and mode back at once, from a signal handler: only
// async-signal-safe calls.
void put_back_user_terminal();

// Switches the terminal on output_fd to its alternate screen (ESC [?1049h),
// so that the user's own screen comes back when it is left.
void enter_alternate_screen(int output_fd);

// Back to the user's screen (ESC [?1049l), when the alternate one is on.
void leave_alternate_screen();

// True between enter_alternate_screen and leave_alternate_screen.
bool alternate_screen_active();

// SIGTSTP puts the user's mode and screen back and stops the program as
// the signal would have; then it raises SIGCONT, also when the system
// discarded the stop, and after that continue resume_terminal takes them
// again. A SIGTSTP the shell ignores stays ignored.
void install_stop_handler();

// After a stop: raw mode and the alternate screen again, where they were in
// use when the program stopped.
void resume_terminal();

// Raw mode hands the suspend key over as a byte. When key is the suspend
// key of the user's mode and SIGTSTP is not ignored, stops the program as
// that key would have (through the SIGTSTP handler); true then, and the
// screen is to be drawn again once the continue took the terminal back.
bool stop_for_suspend_key(int key);

}  // namespace zev
