/*
 * Maps a setting's code to a copy of its text, or for the two command codes to an editor command
 * line built from the stored path. Nothing is cached, so each call reflects the settings and
 * environment of that moment.
 */
#include "config/get_config.h"

#include <cstring>

#include "config/editor_command.h"

namespace zev {

namespace {

template <size_t N>
std::string text_of(const char (&field)[N]) {
  // The search for the NUL stops at the array's width N, so a field without one is still read
  // within bounds.
  return std::string(field, strnlen(field, N));
}

}  // namespace

std::string get_config(const Settings& settings, ConfigItem item) {
  switch (item) {
    case ConfigItem::editor: return text_of(settings.editor);
    case ConfigItem::padfile: return text_of(settings.padfile);
    case ConfigItem::tempfile: return text_of(settings.tempfile);
    case ConfigItem::padfile_command: return editor_command(settings, text_of(settings.padfile));
    case ConfigItem::tempfile_command: return editor_command(settings, text_of(settings.tempfile));
    case ConfigItem::quote: return text_of(settings.quote);
    case ConfigItem::com_fwd: return text_of(settings.com_fwd);
    case ConfigItem::com_in: return text_of(settings.com_in);
    case ConfigItem::com_back: return text_of(settings.com_back);
    case ConfigItem::rpl_fwd: return text_of(settings.rpl_fwd);
    case ConfigItem::rpl_in: return text_of(settings.rpl_in);
    case ConfigItem::rpl_back: return text_of(settings.rpl_back);
    case ConfigItem::load: break;  // loading goes through load_config
  }
  // The switch has no default, so a number cast to ConfigItem without a matching case ends up
  // here.
  return {};  // 4 and codes outside 0 to 13 name no setting
}

}  // namespace zev
