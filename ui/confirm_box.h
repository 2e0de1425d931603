// A one-line question in a framed box, answered YES, NO or QUIT.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zev {

inline constexpr int kAnswerYes = 0;
inline constexpr int kAnswerNo = 1;
inline constexpr int kAnswerQuit = 2;

// Draws the box with question (first 37 bytes shown) and returns the
// answer. A note, when given, takes a row of its own above the question,
// and the box grows by that row. After a resize the screen is drawn again:
// draw_behind (when given) draws what the box stands on, then the box
// comes back as it was.
int ask_confirm(Console& console, std::string_view question, std::string_view note = {},
                const std::function<void()>& draw_behind = {});

// Shows lines in the same frame, each broken into rows of the box's width
// (on character boundaries, 8 rows at most), with a row asking for a key,
// and returns once a key is read. The caller draws its screen again.
void show_notice(Console& console, const std::vector<std::string>& lines);

}  // namespace zev
