// The run's settings as zev.cfg gives them.
#pragma once

#include <cstdint>

#include "platform/default_vsize.h"

namespace zev {

// Filled once at start; read-only afterwards. Texts are NUL-ended Shift-JIS.
struct Settings {
  char editor[15] = {};
  char padfile[128] = {};
  char tempfile[133] = {};
  char quote[5] = {};
  char com_fwd[256] = {};
  char com_in[256] = {};
  char com_back[256] = {};
  char rpl_fwd[256] = {};
  char rpl_in[256] = {};
  char rpl_back[256] = {};
  uint16_t vsize = kDefaultVsize;     // rows of a list page; last row of the viewer
  uint16_t thread_off = 0; // 1 when zev.cfg turns thread ordering off
  // vsize=auto: the page follows the terminal, its rows less one for the
  // status line; vsize then stands for a screen of unknown size.
  bool vsize_auto = false;
  // viewer_keys=extended: the viewer also pages back (b, PgUp), goes to the
  // first page (Home) and leaves on q.
  bool viewer_keys_extended = false;
};

}  // namespace zev
