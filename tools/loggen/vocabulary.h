// The Japanese and ASCII words the generator builds its text from, already
// converted to Shift-JIS (CP932). The lists are kept readable in UTF-8 in
// vocabulary.cc and converted once when the vocabulary is made.
#pragma once

#include <string>
#include <vector>

namespace zev::loggen {

struct Vocabulary {
  std::vector<std::string> nouns;         // sentence pieces, put together as
  std::vector<std::string> particles;     // noun particle ... predicate ending
  std::vector<std::string> predicates;
  std::vector<std::string> fillers;       // adverbs, marks, laughter
  std::vector<std::string> endings;       // sentence ends ("。", "ですね。", ...)
  std::vector<std::string> ascii_words;   // technical terms in ASCII
  std::vector<std::string> handles;       // author handles, no parentheses
  std::vector<std::string> subjects;      // subject texts
  std::vector<std::string> sender_names;  // display names in mail senders
  std::vector<std::string> stray_lines;   // menus, prompts, command echoes
  std::vector<std::string> signatures;    // closing lines of a body
  std::string moderator_rest;             // follows "※モデレーター"
  std::string cut_rest;                   // follows "... <N>"
  std::string reply_mark;                 // "Re: "
  std::string at_mark_place;              // double-byte text written after a stray "@"
  std::string wide_space;                 // "　"
};

// Converts the built-in lists; exits with a message on stderr when the
// system's iconv lacks CP932.
Vocabulary make_vocabulary();

// Converts UTF-8 text to CP932; exits with a message when it cannot.
std::string to_cp932(const std::string& utf8);

}  // namespace zev::loggen
