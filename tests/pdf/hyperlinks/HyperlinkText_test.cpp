/*
 * Pins the rules that find addresses in text: values between two brackets, words parted by spaces
 * or by layout breaks, and the checks that decide whether a word is an address. Positions are
 * compared along with the text, since a replacement uses them to pick an occurrence. The splitters
 * return words that point into the text they were given, so the helpers copy them out before
 * comparing.
 */
#include "pdf/hyperlinks/HyperlinkText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pdf {
namespace {

using Values = std::vector<std::pair<std::u16string, int>>;

Values Find(std::u16string_view text, std::u16string_view start, std::u16string_view end) {
  Values values;
  for (const CBracketedValue& v : FindBracketedValues(text, start, end)) {
    values.emplace_back(v.value, v.position);
  }
  return values;
}

// The position is that of the start bracket, not of the value: in the first case id= begins at 10
// and 123 at 13. An empty value counts when more text follows, but the [] that ends ab[] gives
// nothing.
TEST(FindBracketedValues, Cases) {
  struct Case {
    const char* name;
    std::u16string text, start, end;
    Values expected;
  } cases[] = {
      {"query value", u"http://a/?id=123&x=1", u"id=", u"&", {{u"123", 10}}},
      {"empty value", u"http://a/?id=&x=1", u"id=", u"&", {{u"", 10}}},
      {"several values", u"[a] [bc]  [d]x", u"[", u"]", {{u"a", 0}, {u"bc", 4}, {u"d", 10}}},
      {"nested start is part of the value", u"<<a>b>", u"<", u">", {{u"<a", 0}}},
      {"no end bracket stops the scan", u"[a [b", u"[", u"]", {}},
      {"end bracket at the very end", u"x[ab]", u"[", u"]", {{u"ab", 1}}},
      {"too little text after the start", u"ab[]", u"[", u"]", {}},
      {"multi-character end", u"{{v}}--{{w}}", u"{{", u"}}", {{u"v", 0}, {u"w", 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.text, c.start, c.end), c.expected);
  }
}

TEST(IsHyperlinkWord, Cases) {
  struct Case {
    std::u16string word;
    bool mailto, hyperlink;
  } cases[] = {
      {u"mailto:john.doe@example.com", true, true},
      {u"mailto:john_doe@example.com", false, false},
      {u"mailto:john+doe@example.com", false, false},
      {u"mailto:nobody", false, false},
      {u"mailto:@", true, true},  // the shortest
      {u"@mailto:", true, true},
      {u"mailto@", false, false},
      {u"john@example.com", false, false},
      {u"http://example.com/a?b", false, true},
      {u"www.example.com", false, true},
      {u"wwwx", false, true},
      {u"HTTP://example.com", false, false},
      {u"https://example.com", false, false},
      {u"(http://example.com)", false, false},
      {u"http:/example.com", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    EXPECT_EQ(IsMailtoAddress(c.word), c.mailto);
    EXPECT_EQ(IsHyperlinkWord(c.word), c.hyperlink);
  }
}

TEST(SplitIntoWords, WordsArePositionedAndTheLastNeedsASpace) {
  using Words = std::vector<std::pair<std::u16string, int>>;
  auto split = [](std::u16string_view text) {
    Words words;
    for (const CPageWord& w : SplitIntoWords(text))
      words.emplace_back(w.text, w.position);
    return words;
  };
  // A first word longer than one character is reported at 1 although it begins at 0; to
  // ReplaceText of a content stream, 0 means every occurrence. The one-letter word a below keeps
  // its 0.
  EXPECT_EQ(split(u"see http://a.b"), (Words{{u"see", 1}}));
  EXPECT_EQ(split(u"see http://a.b "), (Words{{u"see", 1}, {u"http://a.b", 4}}));
  EXPECT_EQ(split(u"http://a.b  x www.c "),
            (Words{{u"http://a.b", 1}, {u"x", 12}, {u"www.c", 14}}));
  EXPECT_EQ(split(u"a b "), (Words{{u"a", 0}, {u"b", 2}}));
  EXPECT_EQ(split(u"  "), Words{});
  EXPECT_EQ(split(u"nospace"), Words{});
}

TEST(SplitIntoLaidOutWords, SpacesAndBreaksPartWordsAndTheLastCounts) {
  using Words = std::vector<std::pair<std::u16string, int>>;
  auto split = [](std::u16string_view text, std::vector<int32_t> breaks) {
    Words words;
    for (const CPageWord& w : SplitIntoLaidOutWords(text, breaks))
      words.emplace_back(w.text, w.position);
    return words;
  };
  // Breaks are offsets into the text: 6 comes after the six characters of Typed: and 18 after the
  // twelve of the address.
  EXPECT_EQ(split(u"Typed:http://a.b/xand", {0, 6, 18}),
            (Words{{u"Typed:", 1}, {u"http://a.b/x", 6}, {u"and", 18}}));
  // A break at a space, two breaks in a row and one past the end change nothing.
  EXPECT_EQ(split(u"ab cd", {2, 3, 3, 9}), (Words{{u"ab", 1}, {u"cd", 3}}));
  EXPECT_EQ(split(u"", {0}), Words{});
}

// Words that no break falls into are left out: in "see ab cd x" a break at 5 yields only a at 4
// and b at 5.
TEST(SplitWordsAtBreaks, OnlyTheWordsABreakPartsAreSplit) {
  using Words = std::vector<std::pair<std::u16string, int>>;
  const auto pairs = [](const std::vector<CPageWord>& words) {
    Words out;
    for (const CPageWord& w : words)
      out.emplace_back(w.text, w.position);
    return out;
  };
  struct Case {
    std::u16string text;
    std::vector<int32_t> breaks;
    Words expected;
  } cases[] = {
      {u"Typed:http://a.b/xand", {0, 6, 18}, {{u"Typed:", 1}, {u"http://a.b/x", 6}, {u"and", 18}}},
      {u"see ab cd x", {5}, {{u"a", 4}, {u"b", 5}}},
      {u"abc def", {1, 2, 2, 5}, {{u"a", 0}, {u"b", 1}, {u"c", 2}, {u"d", 4}, {u"ef", 5}}},
      // Breaks at a space, at a word's start or end and past the end part nothing.
      {u"ab cd", {0, 2, 3, 5, 9}, {}},
      {u"", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(pairs(SplitWordsAtBreaks(c.text, c.breaks)), c.expected);
    // They are the laid-out words that are no space-parted word whole.
    std::vector<CPageWord> whole = SplitIntoWords(c.text);
    // SplitIntoWords drops a last word with no space after it. Without LastWord, the cd of "ab cd"
    // would be taken for a part.
    if (const auto last = LastWord(c.text)) whole.push_back(*last);
    std::vector<CPageWord> parts;
    for (const CPageWord& w : SplitIntoLaidOutWords(c.text, c.breaks)) {
      // Two words are the same when they cover the same range of c.text; comparing characters
      // would mix up equal words at different places.
      const bool isWhole = std::any_of(whole.begin(), whole.end(), [&](const CPageWord& v) {
        return v.text.data() == w.text.data() && v.text.size() == w.text.size();
      });
      if (!isWhole) parts.push_back(w);
    }
    EXPECT_EQ(pairs(parts), c.expected);
  }
}

TEST(IsLaidOutAddress, Cases) {
  struct Case {
    std::u16string word;
    bool address;
  } cases[] = {
      {u"http://www.example.org/typed?id=42", true},
      {u"https://a.example/B", true},
      {u"www.example.net/Path7", true},
      {u"mailto:sales@example.com", true},
      {u"http://", false},
      {u"https://localhost", false},
      {u"www", false},
      {u"Typed:http://a.b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    EXPECT_EQ(IsLaidOutAddress(c.word), c.address);
  }
}

}  // namespace
}  // namespace pdf
