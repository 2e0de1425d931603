// Conference articles: numbering, reply threads, header shapes and bodies.
#include <string>

#include "platform/sjis_texts.h"
#include "tools/loggen/display_count.h"
#include "tools/loggen/generator_state.h"

namespace zev::loggen {

namespace {

constexpr size_t kRecentArticles = 48;
constexpr size_t kHeaderWidth = 79;  // longer headers wrap their size part onto the next line

// The article's number; duplicate tells that it repeats an earlier one.
int64_t take_number(GeneratorState& state, Conference& conference, bool& duplicate) {
  Prng& prng = state.prng;
  // The first article of a conference cannot repeat a number, as recent is still empty.
  duplicate = !conference.recent.empty() && prng.chance(0.01);
  if (duplicate) return prng.pick(conference.recent).number;
  // With next_number at 41, a skip puts 41 in skipped and the article gets 42. Replies to missing
  // articles draw from that list.
  if (prng.chance(0.03)) conference.skipped.push_back(conference.next_number++);  // never written
  return conference.next_number++;
}

// True once for a number that an earlier article answered ahead of time;
// such an article starts its thread, so depths stay within the limit.
bool answered_ahead(Conference& conference, int64_t number) {
  auto& ahead = conference.answered_ahead;
  for (size_t i = 0; i < ahead.size(); ++i) {
    if (ahead[i] == number) {
      // The order of the list carries no meaning, so the last entry fills the gap and nothing has
      // to shift.
      ahead[i] = ahead.back();
      ahead.pop_back();
      return true;
    }
  }
  return false;
}

// Chooses what the article answers (0 for none) and fills its thread node.
int64_t choose_parent(GeneratorState& state, Conference& conference, ThreadNode& node) {
  Prng& prng = state.prng;
  const uint64_t roll = prng.below(1000);
  if (roll < 15 && !conference.skipped.empty()) return prng.pick(conference.skipped);  // not in the log
  // Rolls below 15 land here too while skipped is empty. The number lies below the conference's
  // first one, and the test against 60 keeps it positive: 61 minus at most 50 is still 11.
  // Conferences that start lower use a number 200 ahead instead.
  if (roll < 25) {
    return conference.first_number > 60 ? conference.first_number - prng.between(1, 50)
                                        : conference.next_number + 200;
  }
  if (roll < 35) {  // one that comes later
    // next_number is already past this article's own number, so an offset of 0 means the very next
    // number. Depth 2 is right because answered_ahead later makes the answered article start a
    // thread, at depth 1.
    const int64_t later = conference.next_number + prng.between(0, 4);
    if (conference.answered_ahead.size() < 16) conference.answered_ahead.push_back(later);
    node.depth = 2;
    return later;
  }
  if (conference.recent.empty() || !prng.chance(0.55)) return 0;
  // Parents already at the depth limit are drawn again. After six such draws the article starts a
  // thread of its own, which bounds the work when most recent articles are deep.
  for (int attempt = 0; attempt < 6; ++attempt) {
    const ThreadNode& parent = prng.pick(conference.recent);
    if (parent.depth < state.options.max_depth) {
      node.depth = parent.depth + 1;
      node.subject = parent.subject;
      return parent.number;
    }
  }
  return 0;
}

// While the ring fills, recent_next stays 0, which is the oldest place once all 48 are used. From
// then on each new article overwrites the oldest one.
void remember(Conference& conference, const ThreadNode& node) {
  if (conference.recent.size() < kRecentArticles) {
    conference.recent.push_back(node);
  } else {
    conference.recent[conference.recent_next] = node;
    conference.recent_next = (conference.recent_next + 1) % kRecentArticles;
  }
}

// Must yield the same bytes that write_article puts out for the body, CR LF included, because the
// size stated in the header is counted from this text.
std::string render_body(const GeneratorState& state, const ArticleDraft& draft) {
  std::string text;
  for (uint32_t index : draft.body) {
    text += state.pool.lines[index].text;
    text += "\r\n";
  }
  return text + draft.raw_body;
}

void set_header(GeneratorState& state, ArticleDraft& draft, const std::string& name, const Author& author,
                int64_t count, bool in_bytes) {
  std::string& header = draft.header;
  header.reserve(96);
  header.append("=== <").append(std::to_string(draft.number)).append("> ").append(name).append(", ");
  header.append(author.id).append("(").append(author.handle).append(")");
  std::string size = state.date_text();
  size.append(", ").append(std::to_string(count)).append(in_bytes ? sjis::kBytes : sjis::kLinesMark);
  // The 1 is the space between the two parts: a 58-byte header with a 20-byte size makes 79 and
  // stays on one line, while 59 bytes wrap. A few short headers wrap as well, so both shapes occur
  // at any length.
  if (header.size() + 1 + size.size() > kHeaderWidth || state.prng.chance(0.04)) {
    header += ' ';
    draft.size_line.append("   ").append(size);
  } else {
    header.append(" ").append(size);
  }
}

std::string reply_line(GeneratorState& state, int64_t reply_to) {
  std::string line(state.prng.chance(0.85) ? " -> <" : " => <");
  line.append(std::to_string(reply_to)).append(">");
  if (state.prng.chance(0.5)) {
    // The name is drawn at random and not looked up from the answered article; only the number
    // links the two.
    const Author& parent = state.pick_author();
    line.append(" ").append(parent.id).append("(").append(parent.handle).append(")");
  }
  return line;
}

}  // namespace

Conference& pick_conference(GeneratorState& state) {
  // Lower-numbered conferences are busier.
  const uint64_t n = state.conferences.size();
  // The smaller of two even draws favours low indexes. With 20 conferences, the first is picked in
  // 39 of 400 cases and the last in 1 of 400. There must be at least one conference.
  const uint64_t a = state.prng.below(n), b = state.prng.below(n);
  return state.conferences[static_cast<size_t>(a < b ? a : b)];
}

void draft_article(GeneratorState& state, Conference& conference, ArticleDraft& draft, DraftKind kind,
                   const std::string& raw_body) {
  Prng& prng = state.prng;
  draft.clear();
  bool duplicate = false;
  draft.number = take_number(state, conference, duplicate);
  ThreadNode node{draft.number, 1, static_cast<uint32_t>(prng.below(state.vocabulary.subjects.size()))};
  // A repeated number and one answered ahead of time start threads of
  // their own, so no chain grows deeper than the limit however it is read.
  int64_t reply_to = 0;
  if (!duplicate && !answered_ahead(conference, draft.number)) reply_to = choose_parent(state, conference, node);
  // Remembered only after the parent is chosen, so an article cannot pick itself. A repeated
  // number stays out, as its first use was already remembered.
  if (!duplicate) remember(conference, node);

  // One roll decides the shape: below 20 deleted, below 30 moderated, below 50 cut, below 90 sized
  // in bytes, the rest sized in lines. The fixed values 60 and 999 fall in the last two bands, so
  // a caller asking for either gets an article with a body.
  uint64_t roll = kind == DraftKind::any ? prng.below(1000) : kind == DraftKind::sized_in_bytes ? 60 : 999;
  const bool deleted = roll < 20, moderated = roll >= 20 && roll < 30, cut = roll >= 30 && roll < 50;
  const bool in_bytes = (roll >= 50 && roll < 90) || (cut && prng.chance(0.25));
  draft.has_body = !(deleted || moderated || cut);
  if (draft.has_body) {
    state.make_body(draft.body);
    draft.raw_body = raw_body;
  }
  int64_t count = 0;
  if (!draft.has_body) {
    count = in_bytes ? prng.between(100, 4000) : prng.between(1, 40);  // the size the article had
  } else if (in_bytes) {
    count = static_cast<int64_t>(render_body(state, draft).size());
  } else {
    // Pool lines alone are counted without building the text. Raw bytes may hold line ends of
    // their own or none, so with them the whole body is rendered and counted.
    count = raw_body.empty() ? body_display_lines(state.pool, draft.body, true)
                             : count_display_lines(render_body(state, draft), true);
  }
  set_header(state, draft, conference.name, state.pick_author(), count, in_bytes);

  if (reply_to != 0) {
    if (prng.chance(0.02)) draft.add_line(reply_line(state, reply_to + 1));  // the later line wins
    draft.add_line(reply_line(state, reply_to));
  }
  if (deleted) {
    draft.add_line(sjis::kDeletedByAuthor);
    // Negative lines values stand for states, not counts: -1 deleted, -2 moderated, -3 cut with a
    // size in lines, -4 any size in bytes.
    draft.kind = "deleted", draft.lines = -1;
    return;
  }
  if (moderated) {
    draft.add_line(std::string(sjis::kModerator) + state.vocabulary.moderator_rest);
    draft.kind = "moderated", draft.lines = -2;
    return;
  }
  if (prng.chance(0.95)) {
    draft.header_part.append(sjis::kSubjectLabel);
    // Goes in without a line end, since add_line completes the same line with the subject. An
    // article answering a missing number keeps depth 1 and so gets no mark.
    if (node.depth > 1) draft.header_part.append(state.vocabulary.reply_mark);
    draft.add_line(state.vocabulary.subjects[node.subject]);
  }
  if (cut) {
    draft.add_line("... <" + std::to_string(draft.number) + ">" + state.vocabulary.cut_rest);
    draft.kind = "cut", draft.lines = in_bytes ? -4 : -3;
    return;
  }
  draft.add_line("---");
  draft.kind = in_bytes ? "bytes" : "article";
  draft.lines = in_bytes ? -4 : count;
}

void write_article(GeneratorState& state, const ArticleDraft& draft) {
  // Must come before anything is appended: a pending mail is measured up to the end of the buffer,
  // and its entry has to be reported ahead of this one.
  state.close_open_mail();
  ManifestEntry entry;
  entry.offset = state.position();
  entry.kind = draft.kind;
  entry.known = draft.known;
  entry.number = draft.number;
  entry.lines = draft.lines;
  state.put_line(draft.header);
  if (!draft.size_line.empty()) state.put_line(draft.size_line);
  // The header part already carries its line ends, so it goes out through put; put_line would add
  // an empty line.
  state.put(draft.header_part);
  if (draft.has_body) {
    entry.body_start = static_cast<int64_t>(state.position());
    for (uint32_t index : draft.body) state.put_line(state.pool.lines[index].text);
    state.put(draft.raw_body);
    entry.body_end = static_cast<int64_t>(state.position());
  }
  state.record(entry);
  ++state.entries;
}

}  // namespace zev::loggen
