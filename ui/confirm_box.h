// A one-line question in a framed box, answered YES, NO or QUIT.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace zev {

inline constexpr int kAnswerYes = 0;
inline constexpr int kAnswerNo = 1;
inline constexpr int kAnswerQuit = 2;

// Draws the box with question (first 37 bytes shown) and returns the
// answer. A note, when given, takes a row of its own above the question,
// and the box grows by that row.
int ask_confirm(Console& console, std::string_view question, std::string_view note = {});

}  // namespace zev
