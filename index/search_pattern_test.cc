/*
 * Feeds typed patterns to the parser and checks the terms, the error kinds and whether entry text
 * is needed.
 */
#include "index/search_pattern.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(SearchPatternTest, SplitsTermsAtSpacesAndReadsTheirForms) {
  SearchPattern p;
  // Covers doubled and leading spaces, an upper-case prefix, a colon inside the term and a prefix
  // with nothing behind it.
  ASSERT_EQ(parse_search_pattern("  c:fj.rec.travel  Kyoto a:Taro S:Re: c:", p), PatternError::none);
  ASSERT_EQ(p.terms.size(), 5u);
  EXPECT_EQ(p.terms[0].kind, TermKind::conference);
  EXPECT_EQ(p.terms[0].bytes, "fj.rec.travel");
  EXPECT_EQ(p.terms[1].kind, TermKind::text);
  EXPECT_EQ(p.terms[1].bytes, "Kyoto");
  EXPECT_EQ(p.terms[2].kind, TermKind::author);
  EXPECT_EQ(p.terms[3].kind, TermKind::subject);
  EXPECT_EQ(p.terms[3].bytes, "Re:");
  EXPECT_EQ(p.terms[4].kind, TermKind::text);  // a prefix alone is text
  EXPECT_EQ(p.terms[4].bytes, "c:");
  EXPECT_TRUE(needs_entry_text(p));
}

TEST(SearchPatternTest, RefusesEmptyAndBrokenPatterns) {
  // One object serves all the calls, so terms left from an earlier pattern would show up in the
  // last check.
  SearchPattern p;
  EXPECT_EQ(parse_search_pattern("", p), PatternError::empty);
  EXPECT_EQ(parse_search_pattern("   ", p), PatternError::empty);
  EXPECT_EQ(parse_search_pattern("ab\x1b[2J", p), PatternError::broken_text);
  EXPECT_EQ(parse_search_pattern("ab\x82", p), PatternError::broken_text);       // a lead byte cut short
  EXPECT_EQ(parse_search_pattern("\x82 x", p), PatternError::broken_text);       // a lead byte before a space
  // Here the lead byte has its trail byte, and the same bytes that failed above pass.
  EXPECT_EQ(parse_search_pattern("\x82\xa0", p), PatternError::none);
  ASSERT_EQ(parse_search_pattern("c:inbox s:x", p), PatternError::none);
  // Conference and subject terms can be answered without the entries' text.
  EXPECT_FALSE(needs_entry_text(p));
}

}  // namespace
}  // namespace zev
