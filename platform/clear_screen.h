// The bytes that clear the terminal's screen, for the Console's clear_screen
// and for the fatal-signal handler, which cannot go through a Console.
#pragma once

namespace zev {

inline constexpr char kClearScreen[] = "\x1b[2J";

}  // namespace zev
