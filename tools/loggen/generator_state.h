// The running state of one generation: output buffer, clock, authors,
// conferences and their threads. Shared by the writers of each entry kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/loggen/line_pool.h"
#include "tools/loggen/log_generator.h"
#include "tools/loggen/prng.h"
#include "tools/loggen/vocabulary.h"

namespace zev::loggen {

struct Author {
  std::string id;
  std::string handle;
};

// An article that later ones may answer.
struct ThreadNode {
  int64_t number = 0;
  int depth = 1;           // 1 for a thread's first article
  uint32_t subject = 0;    // index into the vocabulary's subjects
};

struct Conference {
  std::string name;
  int64_t next_number = 1;
  int64_t first_number = 1;
  std::vector<ThreadNode> recent;  // a ring of the latest articles
  size_t recent_next = 0;
  std::vector<int64_t> skipped;    // numbers never written, for replies to missing articles
  std::vector<int64_t> answered_ahead;  // numbers not yet written that an article answered
};

// An article as lines of text before it is written; hostile variants edit it.
struct ArticleDraft {
  std::string header;                    // header line, no line end
  std::string size_line;                 // the size line when the header ends after ")" and a byte
  std::string header_part;               // lines, each with CR LF, up to and including "---" or an ending line
  bool has_body = false;                 // a body follows the header part
  std::vector<uint32_t> body;            // pool lines
  std::string raw_body;                  // raw bytes written after the pool lines
  std::string kind;
  bool known = true;                     // false: lines and body are not promised
  int64_t number = 0;
  int64_t lines = 0;                     // lines value the index should hold

  void add_line(std::string_view line) { header_part.append(line).append("\r\n"); }
  void add_line_first(std::string_view line) { header_part.insert(0, std::string(line) + "\r\n"); }
  // Empties every field but keeps the buffers, so drafts allocate rarely.
  void clear() {
    header.clear();
    size_line.clear();
    header_part.clear();
    has_body = false;
    body.clear();
    raw_body.clear();
    kind.clear();
    known = true;
    number = lines = 0;
  }
};

// Which kinds draft_article may choose.
enum class DraftKind { any, sized_in_lines, sized_in_bytes };

struct GeneratorState {
  GeneratorState(const Options& options, const ByteSink& sink, const ManifestSink& report);

  const Options& options;
  const ByteSink& sink;
  const ManifestSink& report;
  Prng prng;
  Vocabulary vocabulary;
  LinePool pool;
  std::vector<Author> authors;
  std::vector<Conference> conferences;
  int64_t next_mail_number = 1;
  struct Clock {
    int year = 1996, month = 1, day = 1, hour = 0, minute = 0;
  } clock;

  std::string buffer;       // bytes not yet handed to the sink
  uint64_t flushed = 0;     // bytes handed to the sink so far
  uint64_t entries = 0;     // entries written

  // A "から" mail whose body runs up to the next "=== " line, not yet measured.
  bool open_mail = false;
  ManifestEntry open_mail_entry;

  uint64_t position() const { return flushed + buffer.size(); }
  void put(std::string_view bytes) { buffer.append(bytes); }
  void put_line(std::string_view line) {
    buffer.append(line);
    buffer.append("\r\n", 2);
  }
  // Hands the buffer to the sink when it is large and nothing is pending.
  void maybe_flush();
  void flush_all();
  // Measures a pending "から" mail up to the current end and reports it.
  void close_open_mail();
  void record(const ManifestEntry& entry);

  std::string date_text();          // "98/01/02 12:34", advancing
  const Author& pick_author();
  // Fills body with the pool lines of a new body.
  void make_body(std::vector<uint32_t>& body);

  // Sources that hostile entries cut their long texts and junk from.
  std::string long_text_source;          // valid text, thousands of bytes
  std::vector<uint32_t> long_text_starts;  // character starts in its first half
  std::string junk_source;               // binary junk, every byte value but 0x1A

  ArticleDraft draft;              // reused for every article
  std::vector<uint32_t> mail_body; // reused for every mail entry
};

// Writers, one per entry kind.
// A new article of the conference, answering an earlier one or not; raw_body
// is appended to its body and counted in its size.
void draft_article(GeneratorState& state, Conference& conference, ArticleDraft& draft,
                   DraftKind kind = DraftKind::any, const std::string& raw_body = {});
Conference& pick_conference(GeneratorState& state);
void write_article(GeneratorState& state, const ArticleDraft& draft);
void write_mail(GeneratorState& state);
void write_stray(GeneratorState& state);
// Fills the long-text and junk sources of the state.
void make_hostile_sources(GeneratorState& state);
// Writes one malformed or hostile entry; variant picks which (cycled by the caller).
void write_hostile(GeneratorState& state, uint64_t variant);
inline constexpr uint64_t kHostileVariants = 18;

}  // namespace zev::loggen
