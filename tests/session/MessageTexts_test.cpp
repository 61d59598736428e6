/*
 * Checks the wording that the message functions produce from counts, page lists, characters and
 * package defects. Fixed cases compare whole strings, while the defect advice is tested for the
 * parts it must contain and for being distinct.
 */
#include "session/MessageTexts.h"

#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace ostrel::texts {
namespace {

// Three or more consecutive pages become a range, while two stay a pair: 1, 2, 3, 5, 7, 8 gives
// 1–3, then 5, then 7, 8, with "and" before the last run.
TEST(MessageTexts, AFoldedRowSaysHowManyAndOnWhichPages) {
  const struct {
    std::size_t count;
    std::vector<int> pages;
    const char16_t* text;
  } cases[] = {
      {3, {2}, u"3 hyperlinks, page 2"},
      {2, {1, 2}, u"2 hyperlinks, pages 1, 2"},
      {4, {1, 2, 3, 4}, u"4 hyperlinks, pages 1\u20134"},
      {6, {1, 2, 3, 5, 7, 8}, u"6 hyperlinks, pages 1\u20133, 5 and 7, 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.text));
    EXPECT_EQ(FoldedSummary(c.count, c.pages), c.text);
  }
}

TEST(MessageTexts, CharactersAreNamedAFewAtATime) {
  EXPECT_EQ(NamedCharacters(u"\u4F8B"), u"\u4F8B (U+4F8B)");
  EXPECT_EQ(NamedCharacters(u"\U0001F600a"), u"\U0001F600 (U+1F600), a (U+0061)")
      << "a surrogate pair is one character";
  // Three characters are spelled out and the rest counted: five minus three leaves 2.
  EXPECT_EQ(NamedCharacters(u"abcde"), u"a (U+0061), b (U+0062), c (U+0063) and 2 more");
}

// Every package defect names the program file and says what to do, in its own words.
TEST(MessageTexts, EveryPackageDefectHasItsOwnAdvice) {
  std::vector<std::u16string> seen;
  for (PackageDefect defect :
       {PackageDefect::kUnreadable, PackageDefect::kNotPacked, PackageDefect::kCutShort,
        PackageDefect::kDamaged, PackageDefect::kNotOurs}) {
    const std::u16string advice = PackageDefectAdvice(defect, u"Guide.exe", u"Access denied");
    SCOPED_TRACE(platform::Utf16ToUtf8(advice));
    EXPECT_NE(advice.find(u"Guide.exe"), std::u16string::npos);
    EXPECT_NE(advice.find(u"\r\n"), std::u16string::npos) << "what happened, then what to do";
    // Compared with all earlier advice, so two defects can't share one text.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), advice), 0);
    seen.push_back(advice);
  }
  EXPECT_NE(PackageDefectAdvice(PackageDefect::kCutShort, u"G.exe", {}).find(u"cut short"),
            std::u16string::npos);
}

}  // namespace
}  // namespace ostrel::texts
