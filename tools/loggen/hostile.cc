// Malformed and hostile entries for robustness tests: broken headers, long
// lines, stray control bytes, binary junk, out-of-range numbers, header
// lines where bodies are, and mail headers of no known form.
#include <algorithm>
#include <string>

#include "platform/shift_jis.h"
#include "platform/sjis_texts.h"
#include "tools/loggen/generator_state.h"
#include "tools/loggen/text_maker.h"

namespace zev::loggen {

namespace {

// Removes at most one c, the first at or after from; a text without c stays as it is.
void erase_first(std::string& text, char c, size_t from = 0) {
  const size_t at = text.find(c, from);
  if (at != std::string::npos) text.erase(at, 1);
}

// The min clamps from to the text size, so a from of npos turns into an empty range and removes
// nothing instead of moving the iterator past the end. Variant 6 passes the result of a find here
// and relies on that.
void erase_all(std::string& text, char c, size_t from = 0) {
  text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(), c),
             text.end());
}

// Valid text of exactly length bytes, cut from the long-text source.
std::string long_text(GeneratorState& state, size_t length) {
  // Each stored start is the first byte of a character, so the slice never opens with the second
  // half of a double-byte one.
  const size_t start = state.prng.pick(state.long_text_starts);
  std::string text = state.long_text_source.substr(start, length);
  cut_text(text, length);
  // Dots make up for what the cut removed or the source could not supply, which keeps the length
  // exact; callers that aim at the 80th byte depend on it.
  text.append(length - text.size(), '.');
  return text;
}

// A slice of the junk source, with terminal escape sequences and NULs.
std::string binary_junk(GeneratorState& state) {
  // The junk source holds at least 65536 bytes, so taking up to 600 from its size cannot wrap
  // below zero.
  const size_t length = static_cast<size_t>(state.prng.between(16, 600));
  const size_t start = static_cast<size_t>(state.prng.below(state.junk_source.size() - length));
  return state.junk_source.substr(start, length) + "\r\n";
}

// Each CR goes in before an existing byte, so the text's last byte stays last and no inserted CR
// ends up next to a line end appended later. It may split a double-byte character. Empty text
// comes back unchanged.
std::string with_lone_crs(GeneratorState& state, std::string text) {
  for (int i = 0; i < 3 && !text.empty(); ++i) text.insert(static_cast<size_t>(state.prng.below(text.size())), 1, '\r');
  return text;
}

// Lines whose bytes are not valid Shift-JIS in the ways that matter to
// cutting: a lead byte before the line end, a lead byte with a bad second
// byte, a lead byte as the 80th byte of a line that ends there.
std::string broken_sjis_lines(GeneratorState& state) {
  std::string lines = long_text(state, 20) + "\x88\r\n";
  lines += long_text(state, 10) + "\x88\x0d\x0a";
  lines += long_text(state, 12) + "\x81\x20" + long_text(state, 8) + "\r\n";
  lines += long_text(state, 79) + "\x82\r\n";
  // After 79 valid bytes, 0xFD is the 80th and more bytes follow, so a cut at 80 falls inside the
  // invalid run.
  lines += long_text(state, 79) + "\xfd\xfe\xff" + long_text(state, 10) + "\r\n";
  lines += "\xb1\xbb\xcb\xc8\xaf\xc4 \x80\xa0\xfd\r\n";
  return lines;
}

// Copies the shape of an article header, a mail header and a numberless "=== " line, then a
// separator. A reader that ends a body at the next "=== " line stops at the first of them, while
// one that trusts the stated size reads through.
std::string fake_header_lines(GeneratorState& state) {
  std::string lines;
  lines += "=== <" + std::to_string(state.prng.between(1, 99999)) + "> fake.conf, XYZ00000(" +
           state.prng.pick(state.vocabulary.handles) + ") 99/12/31 23:59, 3" + std::string(sjis::kLinesMark) + "\r\n";
  lines += "=== <" + std::to_string(state.prng.between(1, 999)) + "> inbox, 99/12/31 23:59  spoof@example.com" +
           std::string(sjis::kFrom) + "\r\n";
  lines += "=== in the body\r\n";
  lines += "---\r\n";
  return lines;
}

void write_odd_mail(GeneratorState& state) {
  state.close_open_mail();
  ManifestEntry entry;
  // Taken after close_open_mail, so anything that call writes lies before this entry.
  entry.offset = state.position();
  entry.kind = "hostile-odd-mail";
  // With known false, the body offsets can keep their -1 defaults although a body is written
  // below.
  entry.known = false;
  const std::string start = "=== <" + std::to_string(state.next_mail_number++) + "> inbox, " + state.date_text();
  switch (state.prng.below(5)) {
    case 0: state.put_line(start + "  ABC12345(handle)  15"); break;              // ends in neither form
    case 1: state.put_line(start + " ABC12345(handle) 15" + std::string(sjis::kLinesMark)); break;  // no pair of spaces
    case 2: state.put_line(start + "  no address at all" + std::string(sjis::kFrom)); break;
    case 3: state.put_line(start + "  " + long_text(state, 300) + std::string(sjis::kFrom)); break;
    // The parentheses come in reverse order, so a parser that takes the text between '(' and ')'
    // gets an end before its start.
    default: state.put_line(start + "  ABC12345 handle)(  " + std::string(sjis::kFromEnd)); break;
  }
  state.put_line(std::string(sjis::kSubjectLabel) + state.prng.pick(state.vocabulary.subjects));
  state.put_line("---");
  state.make_body(state.mail_body);
  for (uint32_t index : state.mail_body) state.put_line(state.pool.lines[index].text);
  state.record(entry);
  // The entry count ends runs limited by entries, and its odd values select hostile entries, so
  // this path has to advance it too.
  ++state.entries;
}

}  // namespace

// Must run before long_text or binary_junk, which draw from what is filled here. It takes numbers
// from the shared generator, so moving the call or changing its draws changes the bytes for a
// given seed.
void make_hostile_sources(GeneratorState& state) {
  Prng& prng = state.prng;
  std::string& text = state.long_text_source;
  append_sentence_text(state.vocabulary, prng, 8192, text);
  // Steps over whole characters, two bytes at a lead byte and one otherwise, to record only
  // character starts. Stopping at the middle leaves at least half of the source after each start.
  for (size_t i = 0; i < text.size() / 2;) {
    state.long_text_starts.push_back(static_cast<uint32_t>(i));
    i += is_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  // Bytes of every value but 0x1A, which would end the log for text readers.
  static constexpr std::string_view kEscapes[] = {"\x1b[2J", "\x1b[31;1m", "\x1b]0;pwned\x07", "\x1b[6n",
                                                  "\x1bP+q\x1b\\", "\x1b[?1049h", "\x9b" "31m"};
  std::string& junk = state.junk_source;
  while (junk.size() < 65536) {
    if (prng.chance(0.02)) {
      junk += prng.pick(kEscapes);
    } else if (prng.chance(0.02)) {
      junk += '\0';
    } else {
      const char c = static_cast<char>(prng.below(256));
      // A rolled 0x1A is dropped and the loop goes on, so the source still reaches its full size.
      if (c != '\x1a') junk += c;
    }
  }
}

// Works in two steps around draft_article: the first switch prepares a raw body, which must exist
// before drafting, and the second damages the finished draft before write_article puts it out.
// Variants missing from the first switch pass an empty raw.
void write_hostile(GeneratorState& state, uint64_t variant) {
  if (variant == 14) return write_odd_mail(state);
  Conference& conference = pick_conference(state);
  std::string raw;
  DraftKind kind = DraftKind::sized_in_lines;
  switch (variant) {
    case 9: raw = with_lone_crs(state, long_text(state, 60)) + "\r\n"; break;
    case 13: raw = fake_header_lines(state); kind = state.prng.chance(0.5) ? DraftKind::sized_in_lines : DraftKind::sized_in_bytes; break;
    case 15: raw = broken_sjis_lines(state); break;
    case 17: raw = long_text(state, static_cast<size_t>(state.prng.between(256, 3000))) + "\r\n"; break;
    default: break;
  }
  ArticleDraft& draft = state.draft;
  draft_article(state, conference, draft, kind, raw);
  draft.known = false;
  std::string& header = draft.header;
  // Found before any edit, so it is a position in the undamaged header.
  const size_t close = header.find(')');
  switch (variant) {
    case 0: erase_first(header, '>'); draft.kind = "no-gt"; break;
    // The size stands in size_line when that is not empty and in the header otherwise, so both
    // lose their commas.
    case 1: erase_all(header, ','); erase_all(draft.size_line, ','); draft.kind = "no-comma"; break;
    case 2: erase_first(header, '('); draft.kind = "no-open"; break;
    case 3: erase_first(header, ')'); draft.kind = "no-close"; break;
    case 4: header.resize(close + 1); draft.size_line.clear(); draft.kind = "close-last"; break;
    case 5: erase_all(header, '('); erase_all(header, ')'); draft.kind = "no-parens"; break;
    // Only commas from ')' on go, so the one between conference and author stays: "pc, ABC12345(h)
    // 99/12/31 23:59, 3" keeps its first comma and loses its second.
    case 6: erase_all(header, ',', close); erase_all(draft.size_line, ','); draft.kind = "size-no-comma"; break;
    case 7:
      header = "=== <" + std::to_string(draft.number) + "> " + conference.name + "." + long_text(state, 40) + ", " +
               "ABC12345(" + long_text(state, 260) + ") " + long_text(state, 300) + ", 3" + std::string(sjis::kLinesMark);
      // The new header already states a size of 3 lines, so a separate size line would give a
      // second one.
      draft.size_line.clear();
      draft.kind = "long-header";
      break;
    case 8:
      draft.add_line_first(std::string(sjis::kSubjectLabel) + long_text(state, 400));
      // The text alone is 255 bytes, the most that a line of a normal log has with its line end
      // included.
      draft.add_line_first(long_text(state, 255));
      draft.kind = "long-subject";
      break;
    case 9: header = with_lone_crs(state, header); draft.kind = "lone-cr"; break;
    // Written while the draft is still held back, so the junk lands ahead of the entry's header.
    // Its closing CR LF lets that header begin on a line of its own.
    case 10: state.put(binary_junk(state)); draft.kind = "junk"; break;
    case 11:
      // These numbers start just above the signed 16-bit range, and those from 65536 also lose
      // their high bits in an index that keeps 16: 70000 becomes 4464.
      draft.number = state.prng.between(32768, 250000);
      header = "=== <" + std::to_string(draft.number) + header.substr(header.find('>'));
      draft.add_line_first(" -> <" + std::to_string(state.prng.between(32768, 99999)) + ">");
      draft.kind = "big-number";
      break;
    case 12:
      header = "=== <-" + std::to_string(state.prng.between(1, 40000)) + header.substr(header.find('>'));
      // Blanks, a minus and a plus before the digits are forms that strtol accepts but a
      // digits-only parser does not.
      draft.add_line_first(" -> < \t" + std::to_string(state.prng.between(1, 99)) + ">");
      draft.add_line_first(" => <-" + std::to_string(state.prng.between(1, 99)) + ">");
      draft.add_line_first(" -> <+" + std::to_string(state.prng.between(1, 99)) + ">");
      draft.kind = "negative-number";
      break;
    case 13: draft.kind = "header-in-body"; break;
    case 15: draft.kind = "bad-sjis"; break;
    case 16:
      if (state.prng.chance(0.5)) {  // runs on into the next entry
        const std::string_view separator = "---\r\n";
        if (draft.header_part.ends_with(separator)) draft.header_part.resize(draft.header_part.size() - separator.size());
        draft.kind = "no-separator";
      } else {
        // The cut after the last comma keeps ", " and replaces the number: with 12 lines and a
        // roll of 5, ", 12" becomes ", 17".
        std::string& sized = draft.size_line.empty() ? header : draft.size_line;
        // More lines than the body holds: the count runs on over the next entries.
        sized = sized.substr(0, sized.rfind(',') + 2) + std::to_string(draft.lines + state.prng.between(5, 60)) +
                std::string(sjis::kLinesMark);
        draft.kind = "overlong-count";
      }
      break;
    case 17:
      // Both lines go out before the article, so they stand between entries, and the raw body adds
      // a third long line.
      state.put_line(long_text(state, 256));
      state.put_line(long_text(state, 1000));
      draft.kind = "long-lines";
      break;
    default: break;
  }
  // Completes the short names set above, so "no-gt" is reported as "hostile-no-gt".
  draft.kind = "hostile-" + draft.kind;
  write_article(state, draft);
}

}  // namespace zev::loggen
