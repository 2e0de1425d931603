/*
 * Joins key input, buffered drawing and the terminal's mode into one console. Drawn bytes collect
 * in out_ and are written when it fills, before a key is awaited, and before the screen or mode
 * changes, so output keeps its order. Raw mode and the alternate screen are process-wide state,
 * which is why exit and signal handling can undo them without going through every caller. The mode
 * must be saved before anything switches to raw.
 */
#include "platform/terminal_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/command_runner.h"
#include "platform/display_charset.h"
#include "platform/fatal_signals.h"
#include "platform/fd_byte_source.h"
#include "platform/key_decoder.h"
#include "platform/terminal_events.h"
#include "platform/terminal_mode.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_probe.h"
#include "platform/terminal_size.h"

namespace zev {

namespace {

constexpr size_t kFlushAt = 64 * 1024;
constexpr int kProbeTimeoutMs = 200;

class TerminalConsole;
// The console opened last; its destructor clears the pointer only if no later console has taken it
// over.
TerminalConsole* g_active = nullptr;

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(const ConsoleSetup& setup);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  Key read_key() override;
  void flush() override;
  CommandResult run_command(const std::string& command_line) override;
  void restore() override;
  bool shows_utf8() const override { return translator_ != nullptr; }
  bool output_is_terminal() const override { return isatty(output_fd_) == 1; }

 protected:
  void emit_control(std::string_view bytes) override;
  void emit_text(std::string_view bytes) override;
  void use_alternate_screen(bool on) override;

 private:
  int ambiguous_width(int requested);
  void answer_terminal_events();
  void flush_if_full();

  int output_fd_;
  // Tells about the input only; whether the output is a terminal is asked separately with isatty.
  bool is_tty_;
  FdByteSource input_;
  // Built from input_, so it has to stay declared after it.
  KeyDecoder keys_{input_};
  // Null when the terminal takes Shift-JIS; shows_utf8() and emit_text() both go by that.
  std::unique_ptr<DisplayTranslator> translator_;
  std::string out_;
};

// A program that ends through exit() without restore() still leaves the
// terminal as it found it, with everything drawn.
void restore_at_exit() {
  if (g_active != nullptr) g_active->restore();
}

TerminalConsole::TerminalConsole(const ConsoleSetup& setup)
    : output_fd_(setup.output_fd), is_tty_(save_user_mode(setup.input_fd)), input_(setup.input_fd) {
  out_.reserve(kFlushAt);
  install_fatal_signal_handlers();
  if (is_tty_ && isatty(output_fd_)) set_fatal_signal_screen(output_fd_);
  if (is_tty_) {
    install_stop_handler();
    input_.set_wake_fd(install_terminal_event_handlers());
  }
  set_screen_size(query_terminal_size(output_fd_));
  // The static makes the registration happen once per process, however many consoles are opened.
  static const bool registered = (std::atexit(restore_at_exit), true);
  (void)registered;
  // Set before the width probe below, which may enter raw mode: an exit() from there on finds the
  // console to restore.
  g_active = this;
  bool utf8 = setup.utf8 < 0 ? terminal_charset() == TerminalCharset::utf8 : setup.utf8 != 0;
  if (utf8) translator_ = std::make_unique<DisplayTranslator>(ambiguous_width(setup.ambiguous_width));
}

TerminalConsole::~TerminalConsole() {
  restore();
  if (g_active == this) g_active = nullptr;
}

// ZEV_AMBIWIDTH when set; else what the terminal answers; else 1, as the C
// library counts them.
int TerminalConsole::ambiguous_width(int requested) {
  if (requested == 1 || requested == 2) return requested;
  int width = parse_ambiwidth(std::getenv("ZEV_AMBIWIDTH"));
  if (width != 0) return width;
  if (is_tty_ && isatty(output_fd_)) {
    // Raw mode is needed because the terminal's answer ends in R, not in a newline: line editing
    // would hold it back and echo would draw it. Passing false keeps keys typed earlier; the probe
    // hands them back as typeahead, and they return to the decoder.
    enter_raw_mode(false);
    std::string typeahead;
    width = probe_ambiguous_width(output_fd_, input_, kProbeTimeoutMs, typeahead);
    restore_user_mode();
    keys_.push_back(typeahead);
  }
  return width != 0 ? width : 1;
}

Key TerminalConsole::read_key() {
  flush();
  if (is_tty_ && !raw_mode_active()) enter_raw_mode(false);
  Key key = keys_.next_key();
  // In raw mode a suspend key such as Ctrl+Z arrives as byte 26. The call returns after the
  // program has been continued, so the key becomes a redraw and the next line takes the terminal
  // back.
  if (is_tty_ && stop_for_suspend_key(key)) key = kKeyRedraw;
  if (key == kKeyRedraw) answer_terminal_events();
  return key;
}

// After a continue the terminal is taken back; the size is asked anew on
// every event, since a resize may have come while the program was stopped.
void TerminalConsole::answer_terminal_events() {
  const TerminalEvents events = take_terminal_events();
  if (events.continued) resume_terminal();
  set_screen_size(query_terminal_size(output_fd_));
}

void TerminalConsole::flush() {
  // A view into out_, so nothing may be appended until the loop is done.
  std::string_view rest = out_;
  while (!rest.empty()) {
    ssize_t n = write(output_fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // output gone (closed pipe, hung-up terminal): drop it
    rest.remove_prefix(static_cast<size_t>(n));
  }
  out_.clear();
}

CommandResult TerminalConsole::run_command(const std::string& command_line) {
  flush();
  // Asked before the screen is left, since leaving it clears the flag.
  const bool alternate = alternate_screen_active();
  leave_alternate_screen();
  restore_user_mode();
  const CommandResult result = run_shell_command(command_line);
  if (alternate) enter_alternate_screen();
  // With piped input nothing is discarded: the bytes waiting there are the keys still to come.
  if (is_tty_) {
    // Whatever reached the terminal while the command ran was meant for it
    // (or is an answer the command asked for): none of it is a key for us.
    enter_raw_mode(true);
    // The switch to raw mode empties only the kernel's queue; what the program had already read is
    // dropped here.
    input_.discard_buffered();
    keys_.discard_pending();
  }
  return result;
}

// Pending output goes first because it was drawn for the screen about to be left. A repeated call,
// as from the destructor after an explicit restore, has nothing left to write and sets the same
// mode again.
void TerminalConsole::restore() {
  flush();
  zev::leave_alternate_screen();
  restore_user_mode();
}

void TerminalConsole::use_alternate_screen(bool on) {
  flush();
  if (on) {
    zev::enter_alternate_screen(output_fd_);
  } else {
    zev::leave_alternate_screen();
  }
}

// Control bytes bypass translation but share the buffer with text, so both reach the terminal in
// the order they were emitted.
void TerminalConsole::emit_control(std::string_view bytes) {
  out_.append(bytes);
  flush_if_full();
}

void TerminalConsole::emit_text(std::string_view bytes) {
  if (translator_) {
    translator_->translate(bytes, out_);
  } else {
    append_for_shift_jis_terminal(bytes, out_);
  }
  flush_if_full();
}

void TerminalConsole::flush_if_full() {
  // Tested after the append, so out_ can exceed the limit by the last piece.
  if (out_.size() >= kFlushAt) flush();
}

}  // namespace

std::unique_ptr<Console> open_console(const ConsoleSetup& setup) { return std::make_unique<TerminalConsole>(setup); }

std::unique_ptr<Console> open_terminal_console() { return open_console(ConsoleSetup{}); }

}  // namespace zev
