// A new value the page's font cannot write goes into the fallback font, written where the
// old value stood, in every way a string can be shown; one the fallback font cannot write
// either is refused, and nothing changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CPlainTextHyperlink;

// The characters the page's subset font has: those of its old text and no others.
constexpr char kSubset[] = "Go thp:/w.exampl.comnd";
// Both forms of the letter s, the hyphen, the question mark and the digits are not in kSubset, but
// all characters here are in code page 1252, so the fallback font can take the value.
const std::u16string kAffiliate = u"https://Shop.example-partner.com/?ref=QZ_9k&id=42";

// A one-byte ToUnicode map with code i + 1 for the i-th character of kSubset.
std::string SubsetCMap() {
  std::string text = "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n";
  // sizeof counts the closing NUL, so the section announces one less: 22 entries for 22
  // characters.
  text += std::to_string(sizeof kSubset - 1) + " beginbfchar\n";
  char line[32];
  // A character that occurs twice in kSubset gets two codes: for o, both 02 and 13 map to 006F.
  for (size_t i = 0; i + 1 < sizeof kSubset; ++i) {
    std::snprintf(line, sizeof line, "<%02X> <%04X>\n", static_cast<unsigned>(i + 1),
                  static_cast<unsigned char>(kSubset[i]));
    text += line;
  }
  return text + "endbfchar\nendcmap\n";
}
// `text` in the subset's codes, as a hexadecimal string.
std::string Codes(const std::string& text) {
  std::string hex = "<";
  char digits[3];
  for (const char c : text) {
    // find gives the first place, so o is 02 and Go becomes 0102. A character outside kSubset
    // gives npos, which wraps to 00, a code the map does not have.
    std::snprintf(digits, sizeof digits, "%02X",
                  static_cast<unsigned>(std::string(kSubset).find(c) + 1));
    hex += digits;
  }
  return hex + ">";
}

// The name ABCDEF+Sans carries the six-letter tag of a subset font. With no /Encoding and no font
// program, the map is all that tells what its codes mean.
std::string SubsetDocument(const std::string& content) {
  return HyperlinkDocument({{content, "<< /Font << /F1 30 0 R >> >>"}})
      .Object(30, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Sans /ToUnicode 31 0 R >>")
      .Stream(31, "", SubsetCMap())
      .Build();
}

// The list owns the results: a raw pointer taken from one is good only while the list lives.
pdf::CPdfSearchResultList SearchAll(pdf::CHyperlinkDocument& document) {
  pdf::CPdfSearchResultList results;
  document.Search(results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks}});
  return results;
}

std::string PageContent(pdf::CPdfDocument& document) {
  int size = 0;
  // Asked twice: the call with a null buffer sets size, the second fills a string of that length.
  document.GetPageContent(document.GetPage(1), nullptr, size);
  std::string content(static_cast<size_t>(size), '\0');
  document.GetPageContent(document.GetPage(1), reinterpret_cast<uint8_t*>(content.data()), size);
  return content;
}

TEST(CHyperlinkDocumentFonts, TheSearchTellsHowANewValueWillBeWritten) {
  auto document = LoadDocument(
      SubsetDocument("BT /F1 12 Tf " + Codes("Go http://www.example.com/ now") + " Tj ET"));
  const auto results = SearchAll(*document.links);
  ASSERT_EQ(results.size(), 1u);
  // Results are held through their base type, and HowWritten belongs to the plain text kind; a
  // null here means the address was found as another kind.
  const auto* typed = dynamic_cast<const CPlainTextHyperlink*>(results[0].get());
  ASSERT_NE(typed, nullptr);
  using Writing = CPlainTextHyperlink::Writing;
  // The three values need, in turn, characters the page already shows, characters of the fallback
  // font, and one that neither font has.
  EXPECT_EQ(typed->HowWritten(u"http://www.example.com/now"), Writing::kPageFont);
  EXPECT_EQ(typed->HowWritten(kAffiliate), Writing::kFallbackFont);
  EXPECT_EQ(typed->HowWritten(u"http://\u4F8B.com/"), Writing::kRefused);
  EXPECT_EQ(typed->Unwritable(u"http://\u4F8B.com/"), u"\u4F8B");
}

// A subset's ToUnicode map may name every character of its encoding (pdfTeX's do), glyphs
// the subset lacks included: only what the page shows in it counts. A font embedded whole
// writes what its map names.
TEST(CHyperlinkDocumentFonts, ASubsetsMapDoesNotSayWhichGlyphsItHolds) {
  using Writing = CPlainTextHyperlink::Writing;
  // The two fonts differ by the subset tag alone. The map is the same and covers all of
  // kAffiliate, so the untagged font may write it, while the tagged one is held to the characters
  // shown.
  const struct {
    const char* baseFont;
    Writing affiliate;
  } cases[] = {{"ABCDEF+CMTT10", Writing::kFallbackFont}, {"CMTT10", Writing::kPageFont}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseFont);
    const std::string file =
        HyperlinkDocument(
            {{"BT /F1 12 Tf " + ShiftedString("Go http://www.example.com/ now") + " Tj ET",
              "<< /Font << /F1 30 0 R >> >>"}})
            .Object(30, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.baseFont +
                            " /ToUnicode 31 0 R >>")
            .Stream(31, "", ShiftedCMap())
            .Build();
    auto document = LoadDocument(file);
    const auto results = SearchAll(*document.links);
    ASSERT_EQ(results.size(), 1u);
    const auto* typed = dynamic_cast<const CPlainTextHyperlink*>(results[0].get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->HowWritten(kAffiliate), c.affiliate);
    EXPECT_EQ(typed->HowWritten(u"http://www.example.com/now"), Writing::kPageFont);
  }
}

// A font without a map writes what its encoding has a code for: a standard font's own
// encoding has the straight quote at another code than code page 1252, Differences take
// characters away, and an embedded font whose own encoding decides writes what the page
// shows in it.
TEST(CHyperlinkDocumentFonts, AFontWithoutAMapWritesWhatItsEncodingAgreesOn) {
  using Writing = CPlainTextHyperlink::Writing;
  const std::u16string underscore = u"http://www.example.com/a_b";
  const std::u16string quote = u"http://www.example.com/it's";
  const struct {
    const char* name;
    std::string font;
    Writing underscore, quote;
  } cases[] = {
      {"WinAnsiEncoding", "/BaseFont /Helvetica /Encoding /WinAnsiEncoding", Writing::kPageFont,
       Writing::kPageFont},
      {"a standard font's own encoding", "/BaseFont /Helvetica", Writing::kPageFont,
       Writing::kPageFont},
      {"differences rename _",
       "/BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [94 "
       "/circumflex /dotaccent] >>",
       Writing::kFallbackFont, Writing::kPageFont},
      {"an embedded font's built-in encoding: what the page shows",
       "/BaseFont /CMR10 /FontDescriptor << /FontFile 32 0 R >>", Writing::kFallbackFont,
       Writing::kFallbackFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        HyperlinkDocument({{"BT /F1 12 Tf (Go http://www.example.com/ now ) Tj ET",
                            "<< /Font << /F1 30 0 R >> >>"}})
            .Object(30, "<< /Type /Font /Subtype /Type1 " + c.font + " >>")
            .Stream(32, "", "font program")
            .Build();
    auto document = LoadDocument(file);
    const auto results = SearchAll(*document.links);
    ASSERT_EQ(results.size(), 1u);
    const auto* typed = dynamic_cast<const CPlainTextHyperlink*>(results[0].get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->HowWritten(underscore), c.underscore);
    EXPECT_EQ(typed->HowWritten(quote), c.quote);
    EXPECT_EQ(typed->HowWritten(u"http://www.example.com/now"), Writing::kPageFont);
  }
}

TEST(CHyperlinkDocumentFonts, AValueThePageFontLacksIsWrittenInTheFallbackFont) {
  const std::string before = "Go ";
  const std::string old = "http://www.example.com/";
  struct Case {
    const char* name;
    std::string content;
  };
  // However the page showed it, the value is a TJ of its own in the fallback font.
  const Case cases[] = {
      {"Tj", "BT /F1 12 Tf 72 700 Td " + Codes(before + old + " now") + " Tj ET"},
      {"TJ with kerning",
       "BT /F1 12 Tf 72 700 Td [" + Codes(before) + " -250 " + Codes(old + " now") + "] TJ ET"},
      {"'", "BT /F1 12 Tf 14 TL 72 700 Td " + Codes(before + old + " now") + " ' ET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = SubsetDocument(c.content);
    auto document = LoadDocument(file);
    const auto results = SearchAll(*document.links);
    ASSERT_EQ(results.size(), 1u);
    pdf::CPdfReplacementRequest request(*results[0]);
    request.SetReplacement(kAffiliate);
    document.links->Replace({request});
    EXPECT_EQ(document.links->GetFallbackReplacements(), std::vector<size_t>{0});

    const std::string content = PageContent(*document.pdf);
    EXPECT_NE(content.find("] TJ /OstrelFallback1 12 Tf ["), std::string::npos) << content;
    EXPECT_NE(content.find("/F1 12 Tf"), content.rfind("/F1 12 Tf")) << "the font comes back";
    const std::string saved = SaveToBytes(*document.pdf);
    EXPECT_NE(saved.find("/BaseFont /Helvetica"), std::string::npos);
    EXPECT_NE(saved.find("/OstrelFallback1"), std::string::npos);

    // Read back, the page says exactly the new value, where the old one stood.
    auto reloaded = LoadDocument(saved);
    const auto after = SearchAll(*reloaded.links);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->GetValue(), kAffiliate);
    EXPECT_EQ(after[0]->GetIds(), results[0]->GetIds());
  }
}

TEST(CHyperlinkDocumentFonts, AValueNoFontCanWriteIsRefusedAndNothingChanges) {
  const std::string file = SubsetDocument("BT /F1 12 Tf 72 700 Td " +
                                          Codes("Go http://www.example.com/ now") + " Tj ET");
  auto document = LoadDocument(file);
  const auto results = SearchAll(*document.links);
  ASSERT_EQ(results.size(), 1u);
  // Taken before the attempt and compared byte for byte at the end, which needs two saves of an
  // unchanged document to be equal.
  const std::string before = SaveToBytes(*document.pdf);
  pdf::CPdfReplacementRequest request(*results[0]);
  // One character is in neither font and the other in the fallback font alone; the message must
  // name just the first.
  request.SetReplacement(u"https://\u4F8B.example/\u00FC");
  try {
    document.links->Replace({request});
    FAIL() << "no error";
  } catch (const pdf::PdfExcpt& e) {
    // The error carries the name of the PDF document's method although the call goes through
    // links.
    EXPECT_EQ(e.GetFunction(), "CPdfDocument::Replace()");
    EXPECT_EQ(e.GetCode(), pdf::PdfErrorCode::kUnsupported);
    EXPECT_NE(e.GetMessage().find("U+4F8B"), std::string::npos) << e.GetMessage();
    EXPECT_EQ(e.GetMessage().find("U+00FC"), std::string::npos) << "the fallback font has it";
  }
  EXPECT_EQ(SaveToBytes(*document.pdf), before);
}

}  // namespace
}  // namespace ostrel::test
