// Mail entries of the user's mail box, in both header forms.
#include <string>

#include "platform/sjis_texts.h"
#include "tools/loggen/generator_state.h"

namespace zev::loggen {

namespace {

// Each call draws afresh from prng, so the number of draws made here is part of what a given seed
// produces.
std::string make_address(Prng& prng) {
  static constexpr const char* kLocal[] = {"taro", "hanako", "k-suzuki", "yamada", "support", "info", "t.sato", "ken1"};
  static constexpr const char* kDomain[] = {"example.co.jp", "example.ac.jp", "example.or.jp", "example.ne.jp",
                                            "mail.example.com"};
  return std::string(prng.pick(kLocal)) + "@" + prng.pick(kDomain);
}

// A sender text that holds an e-mail address in one of the usual shapes.
std::string make_sender(GeneratorState& state) {
  Prng& prng = state.prng;
  const std::string address = make_address(prng);
  const std::string& name = prng.pick(state.vocabulary.sender_names);
  // The draws run from 0 to 5, so default is exactly the sixth shape. It puts "info@" and
  // double-byte text ahead of the real address, so the first "@" in that sender does not belong to
  // a mail address.
  switch (prng.below(6)) {
    case 0: return name + " <" + address + ">";
    case 1: return address + " (" + name + ")";
    case 2: return "\"" + name + "\" <" + address + ">";
    case 3: return address;
    case 4: return name + "  <" + address + ">";
    default: return "info@" + state.vocabulary.at_mark_place + " " + name + " <" + address + ">";
  }
}

void write_mail_header_part(GeneratorState& state) {
  // About one mail in ten gets no subject line, while the "---" below is written in either case. A
  // subject is drawn only when the chance succeeds.
  if (state.prng.chance(0.9)) state.put_line(std::string(sjis::kSubjectLabel) + state.prng.pick(state.vocabulary.subjects));
  state.put_line("---");
}

// The body holds indexes into pool.lines rather than text, so each index must be valid for that
// pool.
void write_pool_body(GeneratorState& state, const std::vector<uint32_t>& body) {
  for (uint32_t index : body) state.put_line(state.pool.lines[index].text);
}

}  // namespace

void write_mail(GeneratorState& state) {
  // Must come before position() is read and before anything is written: a "mail-from" entry left
  // open by an earlier call still has no body_end, and its body stops where this header begins.
  state.close_open_mail();
  Prng& prng = state.prng;
  ManifestEntry entry;
  entry.offset = state.position();
  entry.number = state.next_mail_number++;
  // Both header forms share this start, up to the two spaces before the sender.
  const std::string start = "=== <" + std::to_string(entry.number) + "> inbox, " + state.date_text() + "  ";
  std::vector<uint32_t>& body = state.mail_body;
  state.make_body(body);
  if (prng.chance(0.5)) {
    // Sized in lines: pieces of 80 bytes, no byte carried.
    const Author& author = state.pick_author();
    entry.kind = "mail-lines";
    // The header states the line count ahead of the body, so it is worked out from the pool lines
    // before any of them is written. The same number goes into the manifest entry.
    entry.lines = body_display_lines(state.pool, body, false);
    state.put_line(start + author.id + (prng.chance(0.2) ? " (" : "(") + author.handle + ")  " +
                   std::to_string(entry.lines) + std::string(sjis::kLinesMark));
    write_mail_header_part(state);
    // Taken after the "---" line, so it is the offset of the first body byte. body_end is the
    // offset just past the last one, and the two are equal for an empty body.
    entry.body_start = static_cast<int64_t>(state.position());
    write_pool_body(state, body);
    entry.body_end = static_cast<int64_t>(state.position());
    state.record(entry);
  } else {
    // Sized by what follows: the body runs up to the next "=== " line.
    entry.kind = "mail-from";
    state.put_line(start + make_sender(state) + (prng.chance(0.3) ? " " : "") + std::string(sjis::kFrom));
    write_mail_header_part(state);
    entry.body_start = static_cast<int64_t>(state.position());
    write_pool_body(state, body);
    // The entry is not recorded here because its body_end depends on what comes next. It waits in
    // the state with open_mail set.
    state.open_mail = true;
    state.open_mail_entry = entry;
  }
  // Both forms are counted here, so a mail still open is counted before it is recorded.
  ++state.entries;
}

// Writes one to three lines that are no entries: nothing is recorded and state.entries stays as it
// is.
void write_stray(GeneratorState& state) {
  Prng& prng = state.prng;
  const int64_t count = prng.between(1, 3);
  for (int64_t i = 0; i < count; ++i) {
    switch (prng.below(4)) {
      case 0: state.put_line("ASAHI-NET> read " + prng.pick(state.conferences).name); break;
      default: state.put_line(prng.pick(state.vocabulary.stray_lines)); break;
    }
  }
}

}  // namespace zev::loggen
