// New typed values written over the old ones, judged by where every glyph of the saved page
// stands: the old value's glyphs give way to the new ones, and every other glyph keeps its
// place and its code, however the page showed it.
#include "pdf/hyperlinks/GlyphReplacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CPdfReplacementRequest;
using pdf::CPdfSearchRequest;
using pdf::CPdfSearchResultList;
using pdf::CReplacementNote;

// Code page 1252 text in a simple font whose glyphs are all half an em wide (F1), one in which
// they are 0.6 em (F2), and a subset of the first (F3), which holds only the glyphs it shows.
const char kResources[] =
    "<< /Font << /F1 30 0 R /F2 31 0 R /F3 33 0 R >> /XObject << /Fm1 32 0 R >> >>";

CPdfBuilder Document(const std::vector<std::string>& pages, const std::string& form = "") {
  std::vector<CPageSpec> specs;
  for (const std::string& content : pages)
    specs.push_back({content, kResources});
  CPdfBuilder builder = HyperlinkDocument(specs);
  std::string widths;
  std::string wider;
  for (int c = 32; c <= 126; ++c) {
    widths += " 500";
    wider += " 600";
  }
  builder.Object(30,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Half /FirstChar 32 /LastChar 126 "
                 "/Widths [" +
                     widths + "] /Encoding /WinAnsiEncoding >>");
  builder.Object(31,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Wide /FirstChar 32 /LastChar 126 "
                 "/Widths [" +
                     wider + "] /Encoding /WinAnsiEncoding >>");
  builder.Object(33,
                 "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Half /FirstChar 32 "
                 "/LastChar 126 /Widths [" +
                     widths + "] /Encoding /WinAnsiEncoding >>");
  builder.Stream(32, "/Type /XObject /Subtype /Form /BBox [0 0 612 100] /Matrix [1 0 0 1 0 700]",
                 form.empty() ? "q Q" : form);
  return builder;
}

struct CGlyphAt {
  char16_t c;
  double x;
  double y;
};

// The page's glyphs as the interpreter places them, one character each.
std::vector<CGlyphAt> Glyphs(pdf::CHyperlinkDocument& links, int page) {
  std::vector<CGlyphAt> glyphs;
  const pdf::CPageLayout& layout = links.GetPageModel(page).layout;
  for (const pdf::CPlacedGlyph& glyph : layout.glyphs)
    glyphs.push_back({glyph.text.empty() ? u'\0' : glyph.text[0], glyph.x, glyph.y});
  return glyphs;
}

std::u16string TextOf(const std::vector<CGlyphAt>& glyphs) {
  std::u16string text;
  for (const CGlyphAt& g : glyphs)
    text.push_back(g.c);
  return text;
}

// Every glyph of `before` but those of `old` stands in `after` where it stood, except that
// those after it on its line may have moved right, none by more than `moved` points and the
// first of them by exactly that; `after`'s other glyphs are `value`, starting where `old`
// started.
void ExpectOnlyTheValueChanged(const std::vector<CGlyphAt>& before,
                               const std::vector<CGlyphAt>& after, const std::u16string& old,
                               const std::u16string& value, double moved = 0) {
  const std::size_t i = TextOf(before).find(old);
  const std::size_t j = TextOf(after).find(value);
  ASSERT_NE(i, std::u16string::npos);
  ASSERT_NE(j, std::u16string::npos) << "the new value is not on the page";
  EXPECT_NEAR(after[j].x, before[i].x, 1e-3);
  EXPECT_NEAR(after[j].y, before[i].y, 1e-3);
  std::vector<CGlyphAt> kept = before;
  kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i),
             kept.begin() + static_cast<std::ptrdiff_t>(i + old.size()));
  std::vector<CGlyphAt> now = after;
  now.erase(now.begin() + static_cast<std::ptrdiff_t>(j),
            now.begin() + static_cast<std::ptrdiff_t>(j + value.size()));
  ASSERT_EQ(TextOf(now), TextOf(kept));
  const double lineY = before[i].y;
  bool first = true;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(now[k].y, kept[k].y, 1e-3);
    const bool follows = k >= i && std::abs(kept[k].y - lineY) < 1e-3 && kept[k].x > before[i].x;
    if (!follows || moved == 0) {
      EXPECT_NEAR(now[k].x, kept[k].x, 1e-3);
      continue;
    }
    EXPECT_GE(now[k].x, kept[k].x - 1e-3);
    EXPECT_LE(now[k].x, kept[k].x + moved + 1e-3);
    if (first) EXPECT_NEAR(now[k].x, kept[k].x + moved, 1e-3);
    first = false;
  }
}

struct CRun {
  std::vector<CGlyphAt> before;
  std::vector<CGlyphAt> after;
  std::vector<CReplacementNote> notes;
  std::string content;  // the page's content after
};

// Replaces the typed address `old` (found on `page`) by `value`, saves, loads again.
CRun Replace(const std::string& file, const std::u16string& old, const std::u16string& value,
             int page = 1) {
  CRun run;
  auto document = LoadDocument(file);
  run.before = Glyphs(*document.links, page);
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  const pdf::CPdfSearchResult* found = nullptr;
  for (const auto& result : results)
    if (result->GetValue() == old && result->GetPage() == page) found = result.get();
  EXPECT_NE(found, nullptr) << "the address is not found";
  if (found == nullptr) return run;
  CPdfReplacementRequest request(*found);
  request.SetReplacement(value);
  document.links->Replace({request});
  run.notes = document.links->GetReplacementNotes();
  auto saved = LoadDocument(SaveToBytes(*document.pdf));
  run.after = Glyphs(*saved.links, page);
  const std::vector<uint8_t> content = saved.pdf->ReadPageContent(saved.pdf->GetPage(page));
  run.content.assign(content.begin(), content.end());
  return run;
}

bool HasNote(const CRun& run, CReplacementNote::Kind kind) {
  for (const CReplacementNote& note : run.notes)
    if (note.kind == kind) return true;
  return false;
}

TEST(CGlyphWriter, EveryOtherGlyphKeepsItsPlaceHoweverTheLineIsShown) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"one Tj", "BT /F1 10 Tf 72 700 Td (Visit http://a.example/x now, and more) Tj ET"},
      {"a TJ with kerning inside the address",
       "BT /F1 10 Tf 72 700 Td [(Visit http://a.ex) -20 (ample/x) 30 ( now, and more)] TJ ET"},
      {"word spacing and character spacing",
       "BT /F1 10 Tf 2 Tw 0.5 Tc 72 700 Td (Visit http://a.example/x now, and more) Tj ET"},
      {"horizontal scaling", "BT /F1 10 Tf 80 Tz 72 700 Td (Visit http://a.example/x now) Tj ET"},
      {"the rest placed by Td",
       "BT /F1 10 Tf 72 700 Td (Visit http://a.example/x) Tj 100 0 Td (now, and more) Tj ET"},
      {"a glyph a Tm",
       "BT /F1 10 Tf 1 0 0 1 72 700 Tm (h) Tj 1 0 0 1 77 700 Tm (ttp://a.example/x) Tj "
       "1 0 0 1 170 700 Tm (n) Tj 1 0 0 1 175 700 Tm (ow) Tj ET"},
      {"shown by '", "BT /F1 10 Tf 12 TL 72 712 Td (Visit http://a.example/x now) ' ET"},
      {"shown by \"", "BT /F1 10 Tf 12 TL 72 712 Td 1 0.2 (Visit http://a.example/x now) \" ET"},
      {"in a rotated and scaled CTM",
       "q 0 1 -1 0 400 100 cm 1.5 0 0 1.5 0 0 cm BT /F1 10 Tf 10 10 Td "
       "(Visit http://a.example/x now) Tj ET Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Document({c.content}).Build();
    for (const std::u16string value : {u"http://b.io", u"http://a.example/x-y"}) {
      SCOPED_TRACE(std::string(value.begin(), value.end()));
      const CRun run = Replace(file, u"http://a.example/x", value);
      ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x", value);
    }
  }
}

// A value wider than its place is condensed into the room up to the next glyph of its line
// (less a word's gap), or to the right edge of its text block where it ends its line, down
// to 60 %; past that the rest of its line moves right as little as needed.
TEST(CGlyphWriter, AWiderValueIsCondensedIntoItsRoomThenTheRestMoves) {
  // Half-em glyphs of 10 points: the address is 18 glyphs, 90 points wide.
  const std::string line = "BT /F1 10 Tf 72 700 Td (Visit http://a.example/x now) Tj ET";
  const std::string file = Document({line}).Build();
  // 24 glyphs (120 points) into 90 points and the 5 of the space less 2.5 of a gap: 77 %.
  const std::u16string wider = u"http://a.example/x/y/z/w";
  CRun run = Replace(file, u"http://a.example/x", wider);
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x", wider);
  ASSERT_EQ(run.notes.size(), 1u);
  EXPECT_EQ(run.notes[0].kind, CReplacementNote::Kind::kCondensed);
  EXPECT_EQ(run.notes[0].percent, 77);
  EXPECT_NE(run.content.find("Tz"), std::string::npos) << run.content;
  // 60 glyphs (300 points) at 60 % take 180 of 92.5: the rest moves 87.5 points.
  const std::u16string longer(u"http://a.example/" + std::u16string(43, u'q'));
  run = Replace(file, u"http://a.example/x", longer);
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x", longer, 87.5);
  ASSERT_TRUE(HasNote(run, CReplacementNote::Kind::kMoved));
  EXPECT_NEAR(run.notes[0].points, 87.5, 1e-6);
  EXPECT_FALSE(HasNote(run, CReplacementNote::Kind::kLeavesPage));
  // Longer still: "now" leaves the page, which the note says.
  const std::u16string longest(u"http://a.example/" + std::u16string(243, u'q'));
  run = Replace(file, u"http://a.example/x", longest);
  std::vector<std::u16string> leaving;
  for (const CReplacementNote& note : run.notes)
    if (note.kind == CReplacementNote::Kind::kLeavesPage) leaving.push_back(note.word);
  EXPECT_EQ(leaving, (std::vector<std::u16string>{longest, u"now"}));

  // The rest of the line placed by operators of its own moves as well.
  const std::string placed =
      "BT /F1 10 Tf 72 700 Td (Visit http://a.example/x) Tj 130 0 Td (now) Tj "
      "0 -12 Td (next line) Tj ET BT /F1 10 Tf 300 700 Td (far) Tj ET";
  run = Replace(Document({placed}).Build(), u"http://a.example/x", longer);
  ASSERT_TRUE(HasNote(run, CReplacementNote::Kind::kMoved));
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x", longer,
                            run.notes[0].points);
}

TEST(CGlyphWriter, AValueThatEndsItsLineHasTheRoomOfItsBlock) {
  // The address ends a short line of a paragraph whose longest line is 50 points longer.
  const std::string content =
      "BT /F1 10 Tf 12 TL 72 700 Td (A longer line of the same block here) Tj "
      "T* (See http://a.example/x) Tj T* (a last line) Tj ET";
  const CRun run =
      Replace(Document({content}).Build(), u"http://a.example/x", u"http://a.example/x/y/z");
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x",
                            u"http://a.example/x/y/z");
  EXPECT_TRUE(run.notes.empty()) << "it fits its block";
}

TEST(CGlyphWriter, AnAddressOverAHyphenatedBreakGetsItsValueOnItsFirstLine) {
  const std::string content =
      "BT /F1 10 Tf 12 TL 72 700 Td (Go to http://a.example/long-) Tj T* (path and on) Tj ET";
  const std::string file = Document({content}).Build();
  auto document = LoadDocument(file);
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]->GetValue(), u"http://a.example/long-path");
  const CRun run = Replace(file, u"http://a.example/long-path", u"http://b.example/");
  // "path" is gone from the second line; " and on" stays where it stood.
  const std::u16string text = TextOf(run.after);
  EXPECT_EQ(text.find(u"path"), std::u16string::npos);
  std::vector<CGlyphAt> before = run.before;
  const std::size_t first = TextOf(before).find(u"http://a.example/long-");
  before.erase(before.begin() + static_cast<std::ptrdiff_t>(first),
               before.begin() + static_cast<std::ptrdiff_t>(first + 22));
  const std::size_t second = TextOf(before).find(u"path");
  before.erase(before.begin() + static_cast<std::ptrdiff_t>(second),
               before.begin() + static_cast<std::ptrdiff_t>(second + 4));
  std::vector<CGlyphAt> after = run.after;
  const std::size_t value = TextOf(after).find(u"http://b.example/");
  after.erase(after.begin() + static_cast<std::ptrdiff_t>(value),
              after.begin() + static_cast<std::ptrdiff_t>(value + 17));
  ASSERT_EQ(TextOf(after), TextOf(before));
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_NEAR(after[k].x, before[k].x, 1e-3);
    EXPECT_NEAR(after[k].y, before[k].y, 1e-3);
  }
}

TEST(CGlyphWriter, AValueThePageFontLacksIsShownInTheFallbackFontInItsPlace) {
  // The subset shows no "z": the value is written in Helvetica, the rest stays in F3.
  const std::string content = "BT /F3 10 Tf 72 700 Td (Visit http://a.example/x now) Tj ET";
  const CRun run =
      Replace(Document({content}).Build(), u"http://a.example/x", u"http://z.example/");
  EXPECT_NE(run.content.find("/OstrelFallback1 10 Tf"), std::string::npos) << run.content;
  EXPECT_NE(run.content.find("/F3 10 Tf"), run.content.rfind("/F3 10 Tf")) << "F3 again after";
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://a.example/x", u"http://z.example/");
}

TEST(CGlyphWriter, AnAddressInAFormIsReplacedInTheFormForEveryPageThatDrawsIt) {
  const std::string form = "BT /F1 10 Tf 72 20 Td (Header http://form.example/h here) Tj ET";
  const std::string page = "/Fm1 Do BT /F1 10 Tf 72 600 Td (Body text) Tj ET";
  const std::string file = Document({page, page}, form).Build();
  auto document = LoadDocument(file);
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  ASSERT_EQ(results.size(), 2u) << "one row for each page that draws the form";
  EXPECT_EQ(results[0]->GetValue(), u"http://form.example/h");
  EXPECT_EQ(results[0]->GetIds(), results[1]->GetIds());
  const CRun run = Replace(file, u"http://form.example/h", u"http://new.example/", 2);
  ExpectOnlyTheValueChanged(run.before, run.after, u"http://form.example/h",
                            u"http://new.example/");
  ASSERT_TRUE(HasNote(run, CReplacementNote::Kind::kForm));
  for (const CReplacementNote& note : run.notes)
    if (note.kind == CReplacementNote::Kind::kForm)
      EXPECT_EQ(note.pages, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(run.content, page) << "the page's own content is as it was";
}

}  // namespace
}  // namespace ostrel::test
