#include "app/driver.h"

#include <string>

#include "app/log_source.h"
#include "app/scan_progress.h"
#include "app/scan_stage.h"
#include "config/load_config.h"
#include "config/settings.h"
#include "index/entry_extents.h"
#include "index/index_file.h"
#include "platform/sjis_texts.h"
#include "thread/keys_behind.h"
#include "thread/thread_builder.h"
#include "ui/list_browser.h"

namespace zev {

namespace {
constexpr int kStatusIndexLeft = 255;
}  // namespace

int run_program(const CommandLine& command_line, Console& console) {
  console.write_text(sjis::kBanner);
  console.write_text("\n");

  Settings settings;
  load_config(settings, command_line.program.c_str(), command_line.config_path);

  const LogSource log = prepare_log_source(command_line.log_path, console);
  ListBounds bounds;
  // Its result is not needed: after a read error the later stages work on
  // the records written so far.
  // Threading takes the keys of the records from the scan as they are
  // written, gathered on a thread of their own.
  ThreadKeyCollector keys;
  KeysBehind keys_behind(keys);
  // Where each entry's text lies, for the list's search; without the
  // scratch file only the fields can be searched.
  EntryExtentFile extents;
  extents.create();
  run_scan_stage(log.path, settings.vsize, bounds, console, nullptr, &extents,
                 settings.thread_off == 0 ? &keys_behind : nullptr);
  keys_behind.finish();
  extents.finish();
  if (settings.thread_off == 0) {
    // Counted in bytes of the index, read and then copied: about 0.6 of
    // the log's bytes, so the percentage shows for logs over 64 MiB too.
    ScanProgress threading(console, kPercentFromSize * 6 / 10, ProgressLine{sjis::kThreading});
    build_threads(console, &threading, &keys.keys());
  }
  run_list_browser(log.path, settings, bounds, console, &extents);

  // Today's terminals keep the cursor where it was on a clear; homed, the
  // shell's prompt starts at column 1 wherever no alternate screen hides
  // the list.
  console.clear_screen();
  console.move_to(1, 1);
  console.leave_alternate_screen();
  console.flush();
  remove_log_copy(log);
  return remove_index_file() ? 0 : kStatusIndexLeft;
}

}  // namespace zev
