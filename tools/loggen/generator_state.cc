/*
 * Sets up a run and keeps its output moving. The constructor draws the line pool, authors and
 * conferences from one Prng, so the order of these draws shapes everything after them. Entries
 * collect in buffer, and flush_all hands them to the sink while flushed keeps file offsets
 * continuous. A mail with an open end can be measured only from bytes still in buffer, so
 * maybe_flush holds back until close_open_mail has counted the body and recorded its entry.
 */
#include "tools/loggen/generator_state.h"

#include <cstdio>

#include "tools/loggen/display_count.h"
#include "tools/loggen/text_maker.h"

namespace zev::loggen {

namespace {

constexpr size_t kFlushBytes = size_t{4} << 20;
constexpr size_t kPoolLines = 8192;

// ASCII names in the style of the service; one pair differs only in case,
// and several are longer than 10 bytes.
constexpr const char* kConferenceNames[] = {
    "fj.comp.lang.c", "fj.rec.travel", "pc.hard",      "PC.hard",          "fj.sci.math",
    "fj.comp.os.msdos", "fj.rec.games.shogi", "tokyo.chat", "fj.soc.media", "fj.comp.unix.shell",
    "fj.life.food",   "fj.jokes",      "fj.news.admin", "fj.rec.animals.cats", "fj.misc",
    "fj.comp.lang.cpp", "sig.fantasy", "sig.pc98",     "fj.net.modems",    "fj.rec.music",
};

std::string author_id(Prng& prng) {
  std::string id;
  for (int i = 0; i < 3; ++i) id += static_cast<char>('A' + prng.below(26));
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(prng.below(100000)));
  return id + digits;
}

std::vector<Author> make_authors(const Vocabulary& vocabulary, Prng& prng) {
  std::vector<Author> authors;
  for (int i = 0; i < 160; ++i) {
    Author author{author_id(prng), prng.pick(vocabulary.handles)};
    if (prng.chance(0.3)) author.handle += std::to_string(prng.below(100));
    authors.push_back(std::move(author));
  }
  // One handle longer than an index field holds, as some users chose.
  authors[60].handle.clear();
  while (authors[60].handle.size() < 60) authors[60].handle += prng.pick(vocabulary.handles);
  cut_text(authors[60].handle, 64);
  return authors;
}

std::vector<Conference> make_conferences(int count, Prng& prng) {
  std::vector<Conference> conferences;
  for (int i = 0; i < count; ++i) {
    Conference conference;
    if (i < static_cast<int>(std::size(kConferenceNames))) {
      conference.name = kConferenceNames[i];
    } else {
      conference.name = "fj.gen." + std::to_string(i);
    }
    // Article numbers run on from years of use; one conference is about
    // to pass 32767, where a 16-bit number turns negative.
    conference.first_number = i == 2 ? 32740 : prng.between(1, 4000);
    conference.next_number = conference.first_number;
    conferences.push_back(std::move(conference));
  }
  return conferences;
}

}  // namespace

GeneratorState::GeneratorState(const Options& opts, const ByteSink& byte_sink, const ManifestSink& manifest)
    : options(opts), sink(byte_sink), report(manifest), prng(opts.seed), vocabulary(make_vocabulary()) {
  pool = make_line_pool(vocabulary, prng, kPoolLines);
  authors = make_authors(vocabulary, prng);
  conferences = make_conferences(options.conferences, prng);
  if (options.adversarial) make_hostile_sources(*this);
  // Day 28 exists in every month, so any pair drawn here is a valid date.
  clock.month = static_cast<int>(prng.between(1, 12));
  clock.day = static_cast<int>(prng.between(1, 28));
  // The extra 1 MiB leaves room for the entry that crosses the flush threshold, so the buffer
  // seldom has to grow.
  buffer.reserve(kFlushBytes + (size_t{1} << 20));
}

void GeneratorState::maybe_flush() {
  if (open_mail || buffer.size() < kFlushBytes) return;
  flush_all();
}

// Does not look at open_mail: call close_open_mail first, or the start of the pending body falls
// before the buffer.
void GeneratorState::flush_all() {
  if (buffer.empty()) return;
  sink(buffer);
  flushed += buffer.size();
  buffer.clear();
}

void GeneratorState::close_open_mail() {
  if (!open_mail) return;
  open_mail = false;
  // Turns a file offset into a buffer index: with 4000 bytes flushed, a body starting at 4100
  // begins at index 100.
  const size_t start = static_cast<size_t>(static_cast<uint64_t>(open_mail_entry.body_start) - flushed);
  const OpenBodyCount counted = count_until_next_header(std::string_view(buffer).substr(start));
  open_mail_entry.lines = counted.lines;
  open_mail_entry.body_end = static_cast<int64_t>(flushed + start + counted.end);
  record(open_mail_entry);
}

void GeneratorState::record(const ManifestEntry& entry) {
  if (report) report(entry);
}

std::string GeneratorState::date_text() {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  clock.minute += static_cast<int>(prng.between(1, 150));
  // Each round moves one hour out of the minutes, and continue ends the carry at the first unit
  // that does not overflow. From 31 December 23:50, adding 150 gives 200 minutes: the first round
  // reaches 1 January of the next year, two more make it 02:20.
  while (clock.minute >= 60) {
    clock.minute -= 60;
    if (++clock.hour < 24) continue;
    clock.hour = 0;
    const int in_month = kMonthDays[clock.month - 1] + ((clock.month == 2 && clock.year % 4 == 0) ? 1 : 0);
    if (++clock.day <= in_month) continue;
    clock.day = 1;
    if (++clock.month <= 12) continue;
    clock.month = 1;
    ++clock.year;
  }
  char text[] = "yy/mm/dd hh:mm";
  const int parts[] = {clock.year % 100, clock.month, clock.day, clock.hour, clock.minute};
  for (int i = 0; i < 5; ++i) {
    text[i * 3] = static_cast<char>('0' + parts[i] / 10);
    text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

// The inner draw sets a limit for the outer one, so low indexes win: of 160 authors, the first is
// picked about 3.5% of the time, the last once in 25600.
const Author& GeneratorState::pick_author() {
  // A few authors write most of the articles.
  return authors[static_cast<size_t>(prng.below(prng.below(authors.size()) + 1))];
}

void GeneratorState::make_body(std::vector<uint32_t>& body) {
  int64_t count = 0;
  if (options.profile == Profile::small) {
    count = prng.between(0, 3);
  } else {
    const uint64_t roll = prng.below(100);
    count = roll < 25 ? prng.between(1, 4) : roll < 85 ? prng.between(5, 15) : roll < 97 ? prng.between(16, 40)
                                                                                          : prng.between(41, 100);
  }
  body.clear();
  if (count > 2 && prng.chance(0.25)) {
    const int64_t quoted = prng.between(1, 4);
    for (int64_t i = 0; i < quoted && static_cast<int64_t>(body.size()) < count; ++i) body.push_back(prng.pick(pool.quoted));
  }
  // Plain lines are drawn from the front of the pool only, which relies on the signatures standing
  // last in it.
  const uint64_t generic = pool.lines.size() - pool.signatures.size();
  while (static_cast<int64_t>(body.size()) < count) body.push_back(static_cast<uint32_t>(prng.below(generic)));
  // The signature replaces the last line instead of adding one, so the body keeps its drawn
  // length.
  if (count > 3 && prng.chance(0.15)) body.back() = prng.pick(pool.signatures);
}

}  // namespace zev::loggen
