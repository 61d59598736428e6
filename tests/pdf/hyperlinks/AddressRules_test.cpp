/*
 * Checks how link and mail addresses are found in text that arrives as separate words, some of
 * them flagged as the last of their line. Words builds such a list from a marked string, Addresses
 * runs the link finder over it, and MailAddresses runs the mail finder, which is also given the
 * link finder's result so that mail inside a link is not reported twice. AddressText turns each
 * find back into text for the tables of cases to compare. The last test covers the helpers that
 * classify spaces and spell out ligatures.
 */
#include "pdf/hyperlinks/AddressRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf {
namespace {

// The words of `text`, parted at spaces; "|" ends a line.
std::vector<CFinderWord> Words(const std::u16string& text) {
  // The words are views into `text`, not copies, so the string must outlive the returned list.
  std::vector<CFinderWord> words;
  std::size_t begin = 0;
  // Runs one step past the last character, so that the end of the text closes the last word just
  // as a space would.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u' ' && text[i] != u'|') continue;
    if (i > begin) words.push_back({std::u16string_view(text).substr(begin, i - begin), false});
    // Must follow the push, so that the mark falls on the word just closed: "x-| y" gives "x-"
    // with a line end, then "y". The space after the bar adds no word, since `begin` already
    // stands on it. A bar before the first word has nothing to mark and is passed over.
    if (i < text.size() && text[i] == u'|' && !words.empty()) words.back().lineEndsAfter = true;
    begin = i + 1;
  }
  return words;
}

// The addresses of `text` (Words).
std::vector<std::u16string> Addresses(const std::u16string& text) {
  const std::vector<CFinderWord> words = Words(text);
  // One address may cover two words: "long-" at a line end and "path" on the next line come back
  // as the single text "long-path".
  std::vector<std::u16string> found;
  for (const CFoundAddress& address : FindAddresses(words))
    found.push_back(AddressText(words, address));
  return found;
}

// The mail addresses typed without "mailto:" that the addresses of `text` leave.
std::vector<std::u16string> MailAddresses(const std::u16string& text) {
  const std::vector<CFinderWord> words = Words(text);
  std::vector<std::u16string> found;
  for (const CFoundAddress& address : FindMailAddresses(words, FindAddresses(words)))
    found.push_back(AddressText(words, address));
  return found;
}

using List = std::vector<std::u16string>;

TEST(FindAddresses, AsALinkFinderSeesThem) {
  struct Case {
    const char* name;
    std::u16string text;
    List addresses;
  } cases[] = {
      {"the four starts, any case",
       u"http://a.example https://b.example/x WWW.C.example Mailto:d@e.example",
       {u"http://a.example", u"https://b.example/x", u"WWW.C.example", u"Mailto:d@e.example"}},
      {"anywhere in a word",
       u"see:http://a.example wwwx www. http:// xwww.f.example",
       {u"http://a.example", u"www.f.example"}},
      {"trailing punctuation is left out",
       u"http://a.example/?o=1, www.b.example/2019). mailto:c@d.ru. http://e.example/pub; "
       u"http://f.example/!?\"'>",
       {u"http://a.example/?o=1", u"www.b.example/2019", u"mailto:c@d.ru", u"http://e.example/pub",
        u"http://f.example/"}},
      {"a bracket that opens inside stays",
       u"http://w.example/Term_(sense) http://w.example/a]",
       {u"http://w.example/Term_(sense)", u"http://w.example/a"}},
      {"an opening bracket or quote before it is closed at its match",
       u"(http://paren.example/lo) \"www.q.example\"x [http://s.example/a]b "
       u"\u201Chttp://c.example/\u201D",
       {u"http://paren.example/lo", u"www.q.example", u"http://s.example/a", u"http://c.example/"}},
      {"two in one word",
       u"(http://a.example)http://b.example",
       {u"http://a.example", u"http://b.example"}},
      {"a hyphen at a line end goes on at the next line",
       u"http://a.example/long-| path. next http://b.example/x-| y",
       {u"http://a.example/long-path", u"http://b.example/x-y"}},
      {"not without a line end, nor after a closing bracket",
       u"http://a.example/long- path (http://b.example/x-)| y",
       {u"http://a.example/long-", u"http://b.example/x-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Addresses(c.text), c.addresses);
  }
}

// The same cases as the reader's finder the reliability tests measure against
// (tests/reliability/reader_links_test.py).
TEST(FindMailAddresses, TypedWithoutMailtoTrimmedAtWhatCannotBePartOfThem) {
  struct Case {
    const char* name;
    std::u16string text;
    List addresses;
  } cases[] = {
      {"among words, trimmed at what cannot be part of it",
       u"Write to support@meadow.example.net. (sales.team@example.org) Mail:me@x.example.com,",
       {u"support@meadow.example.net", u"sales.team@example.org", u"me@x.example.com"}},
      {"a local part of letters, digits and . _ % + -",
       u"first.last+tag_1%x-y@example.com",
       {u"first.last+tag_1%x-y@example.com"}},
      {"leading dots and what comes before two dots are left off",
       u"..lead@example.com a..b@example.com",
       {u"lead@example.com", u"b@example.com"}},
      {"a domain needs a dot and ends at two dots and before trailing dots and hyphens",
       u"me@localhost me@example.com- me@a.example..com x@.example.com",
       {u"me@example.com", u"me@a.example"}},
      {"no local part, or one ending in a dot, is no address",
       u"@example.com dot.@example.com",
       {}},
      {"two in one word",
       u"a@b.example.com,c@d.example.org",
       {u"a@b.example.com", u"c@d.example.org"}},
      {"one an address holds is not found again",
       u"mailto:me@example.com http://user@host.example.com/ www.x@y.example.com",
       {}},
      {"beside an address in the same word",
       u"(www.a.example.com)me@b.example.com",
       {u"me@b.example.com"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MailAddresses(c.text), c.addresses);
  }
}

TEST(ReaderCharacters, SpacesAndLigatures) {
  // Zero-width U+200B counts as a space here, but the zero-width non-joiner U+200C below does not.
  for (const char16_t c : {u' ', u'\t', u'\n', u'\u00A0', u'\u2002', u'\u200B', u'\u3000'})
    EXPECT_TRUE(IsReaderSpace(c)) << static_cast<int>(c);
  for (const char16_t c : {u'a', u'-', u'\u00E9', u'\u4E2D', u'\u200C'})
    EXPECT_FALSE(IsReaderSpace(c)) << static_cast<int>(c);
  // The result can be longer than two letters, and it is empty for a character that is no
  // ligature.
  EXPECT_EQ(LigatureLetters(u'\uFB03'), u"ffi");
  EXPECT_EQ(LigatureLetters(u'\uFB01'), u"fi");
  EXPECT_EQ(LigatureLetters(u'f'), u"");
}

}  // namespace
}  // namespace pdf
