/*
 * Drives a run: entries are written in turn until the size or entry limit is reached, with flushes
 * between them. Adversarial runs make every odd-numbered turn hostile, place one 0x1A after the
 * entry that passes the halfway point, and finish with an entry cut short. An open mail is closed
 * before the mark, before the cut entry and at the end.
 */
#include "tools/loggen/log_generator.h"

#include "tools/loggen/generator_state.h"

namespace zev::loggen {

namespace {

// A size above zero takes precedence, and the entry limit is then ignored.
bool finished(const GeneratorState& state) {
  if (state.options.size > 0) return state.position() >= state.options.size;
  return state.entries >= state.options.entries;
}

bool past_half(const GeneratorState& state) {
  if (state.options.size > 0) return state.position() >= state.options.size / 2;
  return state.entries >= state.options.entries / 2;
}

void write_entry(GeneratorState& state, uint64_t& hostile_count) {
  const double stray = state.options.profile == Profile::small ? 0.05 : 0.25;
  if (state.prng.chance(stray)) write_stray(state);
  if (state.options.adversarial && state.entries % 2 == 1) {
    write_hostile(state, hostile_count++ % kHostileVariants);
  } else if (state.prng.chance(state.options.mail_fraction)) {
    write_mail(state);
  } else {
    draft_article(state, pick_conference(state), state.draft);
    write_article(state, state.draft);
  }
}

// Ends the log inside its last entry, as a log cut off by a dropped line.
void write_truncated_entry(GeneratorState& state) {
  state.close_open_mail();
  // An offset into the buffer, valid only if nothing flushes before the resize below.
  const uint64_t start = state.buffer.size();
  ArticleDraft& draft = state.draft;
  draft_article(state, pick_conference(state), draft, DraftKind::sized_in_lines);
  draft.known = false;
  draft.kind = "hostile-truncated";
  write_article(state, draft);
  const uint64_t length = state.buffer.size() - start;
  // Keeps at least one byte and drops at least one: for 100 bytes the roll is 0 to 98, leaving 1
  // to 99.
  if (length > 2) state.buffer.resize(static_cast<size_t>(start + 1 + state.prng.below(length - 1)));
}

}  // namespace

void generate_log(const Options& options, const ByteSink& write, const ManifestSink& report) {
  GeneratorState state(options, write, report);
  uint64_t hostile_count = 0;
  bool end_mark_written = false;
  while (!finished(state)) {
    write_entry(state, hostile_count);
    if (options.adversarial && !end_mark_written && past_half(state)) {
      // Text-mode readers stop here; what follows is only seen by raw reads.
      state.close_open_mail();
      state.put("\x1a");
      end_mark_written = true;
    }
    state.maybe_flush();
  }
  if (options.adversarial) write_truncated_entry(state);
  state.close_open_mail();
  state.flush_all();
}

}  // namespace zev::loggen
