#include "session/ValueCheck.h"

#include <gtest/gtest.h>

#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/hyperlinks/WritableAdvances.h"
#include "platform/Utf8.h"

namespace ostrel {
namespace {

using Kind = CValueFinding::Kind;
using Cause = CValueFinding::Cause;

// What the checks find for a value on a row of each kind: a typed address in a subset font
// that has only its own characters, and a link annotation.
TEST(ValueCheck, FindsWhatAValueWouldBringOnItsRow) {
  pdf::CPlainTextHyperlink typedResult;
  typedResult.SetValue(u"www.ab.test");
  typedResult.SetPage(3);
  typedResult.SetFontRepertoire(pdf::CFontRepertoire::Exactly(u"w.abtes/:hp "));
  pdf::CAnnotatedHyperlink linkResult;
  linkResult.SetValue(u"https://ab.test");
  const CHyperlinkRow typed{&typedResult, 0, pdf::HyperlinkSource::kText, false,
                            typedResult.GetValue()};
  const CHyperlinkRow link{&linkResult, 0, pdf::HyperlinkSource::kLink, true,
                           linkResult.GetValue()};

  const struct {
    const char* name;
    const CHyperlinkRow& row;
    std::u16string value;
    std::vector<Cause> causes;
  } cases[] = {
      {"the row's own address", typed, u"www.ab.test", {}},
      {"empty", typed, u"", {Cause::kEmpty}},
      {"only white space", link, u" \u00A0\t", {Cause::kEmpty}},
      {"written in the page's font", typed, u"http://ab.test/", {}},
      {"the page's font lacks Q: Helvetica writes it",
       typed,
       u"www.abQ.test",
       {Cause::kFallbackFont}},
      {"no address: a word", typed, u"Q", {Cause::kNotAnAddress, Cause::kFallbackFont}},
      {"no address: a prefix alone", typed, u"www.", {Cause::kNotAnAddress}},
      {"no address: a space inside", typed, u"www.ab test", {Cause::kNotAnAddress}},
      {"typed prefixes in any case", typed, u"HTTPS://ab.test", {Cause::kFallbackFont}},
      {"no font has it, and it is no address",
       typed,
       u"\u4F8B",
       {Cause::kUnwritable, Cause::kNotAnAddress}},
      {"a link's target needs a scheme", link, u"www.ab.test", {Cause::kNotAnAddress}},
      {"any scheme will do for a link", link, u"mailto:me@ab.test", {}},
      {"a scheme without a rest", link, u"https:", {Cause::kNotAnAddress}},
      {"a link's target is never refused for its characters", link, u"https://\u4F8B.test", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Cause> causes;
    for (const CValueFinding& finding : CheckValue(c.row, c.value))
      causes.push_back(finding.cause);
    EXPECT_EQ(causes, c.causes);
  }
  const std::vector<CValueFinding> refused = CheckValue(typed, u"www.\u4F8B\u4E2D\u4F8B.test");
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(refused.front().kind, Kind::kRefusal);
  EXPECT_EQ(refused.front().characters, u"\u4F8B\u4E2D") << "each once, in the order met";
  EXPECT_EQ(refused.front().text,
            u"Cannot be saved: no font on page 3 has \u4F8B (U+4F8B), \u4E2D (U+4E2D)");
}

// Folded rows merge their members' findings: one per cause, characters of all members, and a
// text that names no one page when the members' pages differ.
// A typed value wider than its place is condensed, down to 60 %, and past that the rest of
// its line moves, which the row's note tells with the words it would push off the page.
TEST(ValueCheck, ATypedValueTellsHowItSitsInItsPlace) {
  pdf::CPlainTextHyperlink typedResult;
  typedResult.SetValue(u"www.ab.test");
  typedResult.SetPage(2);
  typedResult.SetFontRepertoire(pdf::CFontRepertoire::Exactly(u"w.abtes"));
  // Half-em glyphs of 10 points; 50 points of room, "more" after a 5-point gap, the page's
  // edge 100 points from the value's start.
  pdf::CValuePlace place;
  place.known = true;
  place.fontSize = 10;
  place.oldWidth = 50;
  place.room = 50;
  place.em = 10;
  place.followers = {{0, 55, 80, {{u"more", 80}}}};
  place.valueSpace = 100;
  std::vector<pdf::CPdfFont::CWritable> writable;
  for (const char16_t c : std::u16string(u"w.abtes"))
    writable.push_back({std::u16string(1, c), std::string(1, static_cast<char>(c)), 0.5});
  typedResult.SetPlace(place, std::make_shared<const pdf::CWritableAdvances>(writable));
  const CHyperlinkRow typed{&typedResult, 0, pdf::HyperlinkSource::kText, false,
                            typedResult.GetValue()};
  const auto layout = [&](const std::u16string& value) {
    for (const CValueFinding& finding : CheckValue(typed, value))
      if (finding.cause == Cause::kLayout) return platform::Utf16ToUtf8(finding.text);
    return std::string();
  };
  EXPECT_EQ(layout(u"www.ab.tes"), "") << "it fits";
  EXPECT_EQ(layout(u"www.abab.test"), "Condensed to 76 % to fit its place on page 2");
  EXPECT_EQ(layout(u"www.abababab.testtest"),
            "At 60 % it still does not fit: the rest of its line on page 2 moves 10.5 pt right");
  EXPECT_EQ(layout(u"www.abababababababab.testtesttesttest"),
            "At 60 % it still does not fit: the rest of its line on page 2 moves 58.5 pt right; "
            "\u201Cwww.abababababababab.testtesttesttest\u201D, \u201Cmore\u201D would leave "
            "the page");
}

TEST(ValueCheck, MergingKeepsOneFindingPerCauseWorstFirst) {
  std::vector<CValueFinding> merged;
  MergeFindings(merged, {{Kind::kNote, Cause::kFallbackFont, u"note", {}}});
  MergeFindings(merged, {{Kind::kRefusal, Cause::kUnwritable, u"page 1", u"\u4F8B"},
                         {Kind::kNote, Cause::kFallbackFont, u"note", {}}});
  MergeFindings(merged, {{Kind::kRefusal, Cause::kUnwritable, u"page 2", u"\u4E2D\u4F8B"}});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].cause, Cause::kUnwritable);
  EXPECT_EQ(merged[0].characters, u"\u4F8B\u4E2D");
  EXPECT_EQ(platform::Utf16ToUtf8(merged[0].text),
            platform::Utf16ToUtf8(u"Cannot be saved: no font on their pages has \u4F8B (U+4F8B), "
                                  u"\u4E2D (U+4E2D)"));
  EXPECT_EQ(merged[1].cause, Cause::kFallbackFont);
}

}  // namespace
}  // namespace ostrel
