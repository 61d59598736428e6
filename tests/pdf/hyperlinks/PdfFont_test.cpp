// The font model on small fonts built here: text, code splitting, advances and what a font
// can write. What real readers extract from real producers' fonts is checked in
// PdfFont_producers_test.cpp.
#include "pdf/hyperlinks/PdfFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "tests/pdf/hyperlinks/SplitCodes.h"
#include "tests/support/PdfBuilder.h"

namespace ostrel::test {
namespace {

using pdf::CPdfFont;
using pdf::SplitCodes;

// An object besides the font (object 20) in the document it is loaded from.
struct CObject {
  // Tests use 21 to 24, and the font's body refers to them as "21 0 R" and so on; 20 is taken by
  // the font itself.
  int number;
  std::string body;  // a stream's dictionary entries when `data` is set
  // What decides between a stream and a plain object is whether this holds a value, not whether
  // the string has bytes: `""` would still make a stream. The default lets a row write `{22,
  // "600"}`.
  std::optional<std::string> data = std::nullopt;
};

// Keeps the document together with the font read from it. The document is declared first, so it is
// destroyed last, after this holder has let go of the font.
struct CLoadedFont {
  std::unique_ptr<pdf::CPdfDocument> document;
  std::shared_ptr<const CPdfFont> font;
  const CPdfFont* operator->() const { return font.get(); }
};

// Writes a whole PDF in memory, loads it, and takes object 20 back through the document, so the
// font and its references are resolved as in a real file. A missing dictionary is reported with
// EXPECT and not ASSERT, which cannot be used in a function that returns a value; Load then gets
// null, a case the code-splitting test also covers.
CLoadedFont LoadFont(const std::string& font, const std::vector<CObject>& objects = {}) {
  CPdfBuilder builder = SimpleDocument({""});
  builder.Object(20, font);
  for (const CObject& object : objects) {
    // Here `body` holds only the entries of the stream's dictionary; in the other branch it is the
    // object's whole text, brackets included.
    if (object.data) {
      builder.Stream(object.number, object.body, *object.data);
    } else {
      builder.Object(object.number, object.body);
    }
  }
  const std::string file = builder.Build();
  CLoadedFont loaded;
  loaded.document = std::make_unique<pdf::CPdfDocument>();
  loaded.document->Load(Bytes(file), Length(file));
  // The cast gives null both when object 20 is missing and when it is something other than a
  // dictionary, for example after a typing slip in a test's font text.
  const auto* dictionary = dynamic_cast<const pdf::CPdfDictionary*>(
      loaded.document->ResolveReference(pdf::CPdfIndirectRef(20, 0)));
  EXPECT_NE(dictionary, nullptr) << font;
  loaded.font = CPdfFont::Load(*loaded.document, dictionary);
  return loaded;
}

// A ToUnicode stream of one-byte codes with these bfchar lines.
CObject ToUnicode(int number, const std::string& bfchars, const std::string& space = "<00> <FF>") {
  // Each bfchar pair is a code and its text in UTF-16BE, so "<44> <00660069>" maps 0x44 to "fi".
  // Tests with two-byte codes must pass `space` as "<0000> <FFFF>", since the default declares
  // codes of one byte.
  return {number, "",
          "begincmap\n1 begincodespacerange " + space + " endcodespacerange\n" + "beginbfchar\n" +
              bfchars + "\nendbfchar\nendcmap"};
}

// Left open on purpose: each test appends its own keys and the closing ">>". The descendant is
// fixed as object 21, so every font built on this needs a CObject with that number.
const std::string kType0 =
    "<< /Type /Font /Subtype /Type0 /BaseFont /Test /DescendantFonts [21 0 R] ";
// Also left open, for /W, /DW, /W2 or /DW2 and the closing ">>". It has no font descriptor, so a
// font built from it alone has no embedded program.
const std::string kCidFont =
    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (Identity) /Supplement 0 >> ";

// Two rows show the order of the sources. With /Differences [65 /B /C 200 /Euro], 0x41 reads "B",
// the next name falls to 0x42, and 0x43 keeps the base encoding's "C". With ToUnicode, 0x42 mapped
// to <0000> gives no text and does not fall back to the encoding's "B", while 0x43, absent from
// the map, does fall back to "C".
TEST(CPdfFont, SimpleFontTextComesFromToUnicodeThenTheEncoding) {
  struct Case {
    const char* name;
    std::string font;
    std::vector<CObject> objects;
    // Codes with the text expected for each; an empty string means the code has no text. Some
    // codes are there to catch a wrong cut to one byte: /y after 255 would land on 0x00, 1.5 would
    // land on 0x01, and "dup 300" in the Type1 program would land on 0x2C (300 - 256 = 44). "dup
    // 66" stands after eexec, so 0x42 must stay empty.
    std::vector<std::pair<uint32_t, std::u16string>> texts;
  } cases[] = {
      {"a standard font without /Encoding reads StandardEncoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       {},
       {{0x41, u"A"},
        {0x27, u"\u2019"},
        {0x60, u"\u2018"},
        {0xAE, u"\uFB01"},
        {0xA0, u""},
        {0xC1, u"`"}}},
      {"so does a font the reader supplies that is not symbolic",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Verdana /FontDescriptor << /Flags 32 >> >>",
       {},
       {{0x27, u"\u2019"}, {0x41, u"A"}}},
      {"WinAnsiEncoding: the bullet at undefined codes, space and hyphen twice",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       {},
       {{0x80, u"\u20AC"},
        {0x7F, u"\u2022"},
        {0x95, u"\u2022"},
        {0xA0, u" "},
        {0xAD, u"-"},
        {0xE9, u"\u00E9"},
        {0x27, u"'"},
        {0x1F, u""}}},
      {"MacRomanEncoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /MacRomanEncoding >>",
       {},
       {{0x8E, u"\u00E9"}, {0xCA, u" "}, {0xDE, u"\uFB01"}, {0xAD, u""}}},
      {"MacExpertEncoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /MacExpertEncoding >>",
       {},
       {{0x56, u"\uFB00"}, {0x61, u"\uF761"}}},
      {"Symbol's own encoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
       {},
       {{0x61, u"\u03B1"}, {0x41, u"\u0391"}, {0x20, u" "}, {0xA0, u"\u20AC"}}},
      {"ZapfDingbats' own encoding and names",
       "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
       {},
       {{0x21, u"\u2701"}, {0x6C, u"\u25CF"}, {0x20, u" "}, {0xA1, u"\u2761"}}},
      {"/Differences over a base encoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
       "/WinAnsiEncoding /Differences [65 /B /C 200 /Euro] >> >>",
       {},
       {{0x41, u"B"}, {0x42, u"C"}, {0x43, u"C"}, {0xC8, u"\u20AC"}, {0x80, u"\u20AC"}}},
      {"/Differences codes beyond one byte are passed over",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences "
       "[2147483647 /A /B -5 /C 1.5 /D 255 /x /y 3 /E] >> >>",
       {},
       {{0xFF, u"x"}, {0x03, u"E"}, {0x00, u""}, {0x01, u""}}},
      {"ToUnicode first, the encoding for the codes it lacks",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
       "/ToUnicode 22 0 R >>",
       {ToUnicode(22, "<41> <005A> <42> <0000> <44> <00660069>")},
       {{0x41, u"Z"}, {0x42, u""}, {0x43, u"C"}, {0x44, u"fi"}}},
      {"Type3 glyphs named by /Differences alone; a name no list knows is its code's character",
       "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 0 1 1] "
       "/Encoding << /Differences [5 /g5 65 /A /g7 /.notdef 200 /box] >> /CharProcs << >> >>",
       {},
       {{0x41, u"A"}, {0x42, u"B"}, {0x43, u""}, {0x44, u""}, {0x05, u""}, {0xC8, u"\u00C8"}}},
      {"an embedded symbolic font without /Encoding has no text",
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Wingdings /FontDescriptor 23 0 R >>",
       {{23, "<< /Flags 4 /FontFile2 24 0 R >>"}, {24, "", "not a real font"}},
       {{0x41, u""}, {0x27, u""}}},
      {"an embedded Type1 font's own encoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMR10 /FontDescriptor 23 0 R >>",
       {{23, "<< /Flags 4 /FontFile 24 0 R >>"},
        {24, "/Length1 200 /Length2 0 /Length3 0",
         "%!PS-AdobeFont-1.0: CMR10\n/EncodingScheme (TeX) def\n/Encoding 256 array\n"
         "0 1 255 {1 index exch /.notdef put} "
         "for\ndup 11 /ff put\ndup 65 /B put\ndup 300 /C put\nreadonly def\ncurrentfile eexec\n"
         "dup 66 /D put"}},
       {{0x0B, u"\uFB00"}, {0x41, u"B"}, {0x42, u""}, {0x2C, u""}}},
      {"an embedded Type1 font in StandardEncoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Foo /FontDescriptor 23 0 R >>",
       {{23, "<< /Flags 4 /FontFile 24 0 R >>"},
        {24, "", "%!FontType1-1.0: Foo\n/Encoding StandardEncoding def\ncurrentfile eexec\n"}},
       {{0x27, u"\u2019"}}},
      {"a Type0 font without ToUnicode has no text",
       kType0 + "/Encoding /Identity-H >>",
       {{21, kCidFont + ">>"}},
       {{0x41, u""}, {0x0041, u""}}},
      {"a Type0 font's text from ToUnicode alone",
       kType0 + "/Encoding /Identity-H /ToUnicode 22 0 R >>",
       {{21, kCidFont + ">>"}, ToUnicode(22, "<0003> <0020> <0024> <0041>", "<0000> <FFFF>")},
       {{0x03, u" "}, {0x24, u"A"}, {0x25, u""}, {0x10000, u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLoadedFont font = LoadFont(c.font, c.objects);
    for (const auto& [code, text] : c.texts) {
      // Shown in decimal when a check fails: 0x41 appears as 65.
      SCOPED_TRACE(code);
      EXPECT_EQ(font->Text(code), text);
    }
  }
}

// Covers the ways a name can give text: listed names, parts joined by "_", a suffix dropped after
// ".", "uni" with groups of four digits (uni00410042 is 0041 and 0042, "AB") and "u" with a longer
// number. A surrogate, three digits or a value above 10FFFF gives nothing. "union" and "uhorn"
// begin like the numeric forms but must be found as listed names.
TEST(CPdfFont, GlyphNamesReadThroughTheGlyphList) {
  // Codes 1, 2, ... in the order of the names.
  const std::pair<const char*, std::u16string> names[] = {
      {"ff", u"\uFB00"},
      {"fi", u"\uFB01"},
      {"fl", u"\uFB02"},
      {"ffi", u"\uFB03"},
      {"ffl", u"\uFB04"},
      {"f_f_i", u"ffi"},
      {"uni00E9", u"\u00E9"},
      {"uni00e9", u"\u00E9"},
      {"uni00410042", u"AB"},
      {"uniD800", u""},
      {"uni00E", u""},
      {"u1F600", u"\U0001F600"},
      {"u00E9", u"\u00E9"},
      {"u110000", u""},
      {"A.sc", u"A"},
      {".notdef", u""},
      {"g3", u""},
      {"Delta", u"\u2206"},
      {"union", u"\u222A"},
      {"uhorn", u"\u01B0"},
      {"a1", u""},
      {"dalethatafpatah", u"\u05D3\u05B2"},
      {"T_h.alt", u"Th"},
  };
  // Becomes "[1 /ff /fi ...": one number, then names that take the codes 1 to 23 in turn.
  // StandardEncoding has no characters there, so text can come only from the name.
  std::string differences;
  for (const auto& [name, text] : names)
    differences += std::string(" /") + name;
  const CLoadedFont font =
      LoadFont("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [1" +
               differences + "] >> >>");
  // Counts up with the names, so it must start at the number that opens the /Differences array and
  // the loop must keep the same order.
  uint32_t code = 1;
  for (const auto& [name, text] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(font->Text(code++), text);
  }
  // In ZapfDingbats a1 is its own first dingbat.
  const CLoadedFont dingbats = LoadFont(
      "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats /Encoding << /Differences [65 /a1 "
      "/a71] >> >>");
  // The same name "a1" gave no text in Helvetica above, so the font decides which list of names
  // applies. The second name, /a71, takes the code after 65.
  EXPECT_EQ(dingbats->Text(0x41), u"\u2701");
  EXPECT_EQ(dingbats->Text(0x42), u"\u25CF");
}

// Expected strings hold "length:code" items. In the mixed space, 0x41 lies in <00> to <80> and is
// a code by itself; 0x81 does not, so it is read with 0x40 as 8140, and the 0x42 after it stands
// alone again: "1:41 2:8140 1:42".
TEST(CPdfFont, CodesSplitByTheEncodingsCodeSpace) {
  const std::string mixedCMap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
      "1 begincidrange <00> <80> 1 endcidrange endcmap";
  struct Case {
    const char* name;
    std::string font;
    std::vector<CObject> objects;
    // Bytes that include a zero need the constructor with a length, as a plain literal would end
    // at the zero. The "B" after "\x40" is a literal of its own because "\x40B" would be read as
    // one longer hex escape.
    std::string bytes;
    const char* codes;
  } cases[] = {
      {"a simple font: one byte",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       {},
       "A\x81\x40",
       "1:41 1:81 1:40"},
      {"Identity-H: two bytes, an odd last byte alone",
       kType0 + "/Encoding /Identity-H >>",
       {{21, kCidFont + ">>"}},
       std::string("\x00\x41\x12\x34\x56", 5),
       "2:41 2:1234 1:56"},
      {"an embedded CMap's one- and two-byte codes",
       kType0 + "/Encoding 22 0 R >>",
       {{21, kCidFont + ">>"}, {22, "/Type /CMap /CMapName /Test", mixedCMap}},
       "A\x81\x40"
       "B",
       "1:41 2:8140 1:42"},
      {"an embedded CMap that only uses Identity-H",
       kType0 + "/Encoding 22 0 R >>",
       {{21, kCidFont + ">>"}, {22, "/Type /CMap", "/Identity-H usecmap"}},
       "AB",
       "2:4142"},
      {"a predefined Unicode CMap: two bytes",
       kType0 + "/Encoding /UniGB-UCS2-H >>",
       {{21, kCidFont + ">>"}},
       "ABC",
       "2:4142 1:43"},
      {"another predefined CMap: the ToUnicode map's space",
       kType0 + "/Encoding /90ms-RKSJ-H /ToUnicode 22 0 R >>",
       {{21, kCidFont + ">>"},
        {22, "",
         "begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange beginbfchar <41> <0041> "
         "endbfchar"}},
       "A\x81\x40",
       "1:41 2:8140"},
      {"another predefined CMap without ToUnicode: two bytes",
       kType0 + "/Encoding /90ms-RKSJ-H >>",
       {{21, kCidFont + ">>"}},
       "A\x81\x40",
       "2:4181 1:40"},
      {"a Type0 font without /Encoding: two bytes",
       kType0 + ">>",
       {{21, kCidFont + ">>"}},
       "AB",
       "2:4142"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loaded font is a temporary that lives until the end of this whole expression, so the
    // reference passed to SplitCodes stays valid while it runs.
    EXPECT_EQ(SplitCodes(*LoadFont(c.font, c.objects).font, c.bytes), c.codes);
  }
  // The font for an unknown name: one byte, nothing else.
  const std::shared_ptr<const CPdfFont> unknown = CPdfFont::Load(pdf::CPdfDocument(), nullptr);
  // The document passed to Load was a temporary and is already destroyed, so these calls also need
  // a font that does not lean on its document.
  EXPECT_EQ(SplitCodes(*unknown, "AB"), "1:41 1:42");
  EXPECT_EQ(unknown->Text(0x41), u"");
  EXPECT_FALSE(unknown->HasWidths());
  EXPECT_FALSE(unknown->Advance(0x41));
}

// Advances are for a font size of 1: a width of 500 is 0.5, while Type3 goes through its matrix,
// 50 * 0.01 = 0.5. In /W [1 [100 200] 5 7 300 6 [450] 70000 [1]], CIDs 1 and 2 get 0.1 and 0.2, 5
// to 7 get 0.3, then 6 is overwritten with 0.45; CID 3 is not listed and takes /DW.
TEST(CPdfFont, AdvancesOfEachKind) {
  struct Case {
    const char* name;
    std::string font;
    std::vector<CObject> objects;
    // Set in two rows: the Helvetica with /Widths and no embedded program, and the horizontal CID
    // font that gives neither /W nor /DW.
    bool earlierWidths;  // DeclaresWidths: earlier versions laid it out with these widths
    // Vertical rows expect the size of the downward move without its sign: -700 in /W2 gives 0.7.
    // The last row has a /W of 500 for CID 1 and still expects 1.0, as horizontal widths do not
    // count there.
    bool vertical;
    // `nullopt` means the font cannot tell, which differs from a known advance of 0.0. In the row
    // with /FirstChar 250 and nine widths, 255 takes the sixth, 6 / 1000 = 0.006, and the last
    // three fall beyond one byte. The first pair of a row also sets what HasWidths must return, so
    // keep a typical code there.
    std::vector<std::pair<uint32_t, std::optional<double>>> advances;
  } cases[] = {
      {"/Widths from /FirstChar, /MissingWidth elsewhere (and for what is no number)",
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Font /FirstChar 97 /LastChar 99 "
       "/Widths [500 22 0 R /Bad] /FontDescriptor << /MissingWidth 250 /FontFile2 23 0 R >> >>",
       {{22, "600"}, {23, "", "font"}},
       false,
       false,
       {{97, 0.5}, {98, 0.6}, {99, 0.25}, {32, 0.25}, {255, 0.25}, {256, std::nullopt}}},
      {"/Widths without /MissingWidth: 0 elsewhere",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 250 /Widths [1 2 3 4 5 6 7 "
       "8 9] >>",
       {},
       true,
       false,
       {{255, 0.006}, {32, 0.0}}},
      {"the standard metrics for a standard font without /Widths",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       {},
       false,
       false,
       {{'a', 0.556}, {'A', 0.667}, {0x80, 0.556}, {0x95, 0.35}, {0x27, 0.191}, {0x01, 0.0}}},
      {"in its encoding: quoteright in StandardEncoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       {},
       false,
       false,
       {{0x27, 0.222}}},
      {"and for its other names",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /Encoding /WinAnsiEncoding >>",
       {},
       false,
       false,
       {{'A', 0.722}}},
      {"an embedded standard font without /Widths has only its program's",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor << /FontFile3 22 0 R "
       ">> >>",
       {{22, "", "font"}},
       false,
       false,
       {{'a', std::nullopt}}},
      {"Type3 through /FontMatrix",
       "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 0 1 1] "
       "/FirstChar 65 /Widths [50 20] /Encoding << /Differences [65 /A /B] >> /CharProcs << >> "
       ">>",
       {},
       false,
       false,
       {{65, 0.5}, {66, 0.2}, {67, 0.0}}},
      {"a CID font's /W and /DW (later entries win)",
       kType0 + "/Encoding /Identity-H >>",
       {{21, kCidFont + "/DW 900 /W [1 [100 200] 5 7 300 6 [450] 70000 [1]] >>"}},
       false,
       false,
       {{1, 0.1}, {2, 0.2}, {5, 0.3}, {6, 0.45}, {7, 0.3}, {3, 0.9}, {0xFFFF, 0.9}}},
      {"/DW defaults to 1000",
       kType0 + "/Encoding /Identity-H >>",
       {{21, kCidFont + ">>"}},
       true,
       false,
       {{1, 1.0}}},
      {"an embedded CMap's CIDs",
       kType0 + "/Encoding 22 0 R >>",
       {{21, kCidFont + "/W [10 [111] 20 [222]] >>"},
        {22, "/Type /CMap",
         "begincodespacerange <00> <FF> endcodespacerange begincidrange <41> <42> 10 endcidrange "
         "begincidchar <43> 20 endcidchar"}},
       false,
       false,
       {{0x41, 0.111}, {0x42, 1.0}, {0x43, 0.222}, {0x44, 1.0}}},
      {"a predefined CMap other than Identity: CIDs unknown",
       kType0 + "/Encoding /UniGB-UCS2-H >>",
       {{21, kCidFont + "/W [1 [100]] >>"}},
       false,
       false,
       {{1, std::nullopt}}},
      {"vertical writing: /W2 and /DW2",
       kType0 + "/Encoding /Identity-V >>",
       {{21, kCidFont + "/DW2 [880 -900] /W2 [5 [-500 250 880] 8 9 -700 250 880] >>"}},
       false,
       true,
       {{5, 0.5}, {8, 0.7}, {1, 0.9}}},
      {"/DW2 defaults to 1000 down",
       kType0 + "/Encoding 22 0 R >>",
       {{21, kCidFont + "/W [1 [500]] >>"}, {22, "/WMode 1", "/Identity-H usecmap"}},
       false,
       true,
       {{1, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLoadedFont font = LoadFont(c.font, c.objects);
    EXPECT_EQ(font->DeclaresWidths(), c.earlierWidths);
    EXPECT_EQ(font->IsVertical(), c.vertical);
    for (const auto& [code, advance] : c.advances) {
      SCOPED_TRACE(code);
      const std::optional<double> found = font->Advance(code);
      EXPECT_EQ(found.has_value(), advance.has_value());
      // Reading an empty optional is undefined, so the values are compared only when both exist; a
      // mismatch has been reported by the check before.
      if (found && advance) {
        // Widths are scaled in floating point, so they are compared with a tolerance.
        EXPECT_NEAR(*found, *advance, 1e-9);
      }
    }
    // Taken from the first pair alone. The first row also lists code 256 without an advance, yet
    // its font has widths; moving that pair to the front would turn the expectation round.
    const bool any = !c.advances.empty() && c.advances[0].second.has_value();
    EXPECT_EQ(font->HasWidths(), any);
  }
}

// Results here are in thousandths of the font size, 556 where CPdfFont::Advance gives 0.556. Style
// words, a comma, spaces and a subset tag may vary in the name, but Narrow and Black faces have
// other widths and must give nothing instead of those of the plain family.
TEST(CPdfFont, StandardFontAdvanceKnowsTheStandardFontsByTheirNames) {
  // The widths PyMuPDF's own base-14 fonts give these glyphs.
  struct Case {
    const char* font;
    const char* glyph;
    // Empty when the font is not a standard one or, as for "alpha" in Helvetica, when the font has
    // no such glyph.
    std::optional<double> width;
  } cases[] = {
      {"Helvetica", "a", 556},
      {"Helvetica", "A", 667},
      {"Arial", "a", 556},
      {"ArialMT", "a", 556},
      {"Arial,Bold", "A", 722},
      {"Arial-BoldMT", "A", 722},
      {"Helvetica-Bold", "a", 556},
      {"Times-Roman", "a", 444},
      {"TimesNewRoman", "a", 444},
      {"Times New Roman,BoldItalic", "a", 500},
      {"TimesNewRomanPS-BoldItalicMT", "a", 500},
      {"Times-Roman,Bold", "a", 500},
      {"CourierNew", "x", 600},
      {"CourierNewPS-BoldMT", "x", 600},
      {"Symbol", "alpha", 631},
      {"ZapfDingbats", "a1", 974},
      {"ABCDEF+Helvetica", "a", 556},
      {"Helvetica-Narrow", "a", std::nullopt},
      {"Arial-Black", "a", std::nullopt},
      {"Helvetica", "alpha", std::nullopt},
      {"Verdana", "a", std::nullopt},
      {"", "a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.glyph);
    // Compares the optionals themselves, so two empty ones are equal and an empty one never equals
    // a width.
    EXPECT_EQ(pdf::StandardFontAdvance(c.font, c.glyph), c.width);
  }
}

// The characters of `writable` as one string, and "character=hex code bytes" for those given.
std::u16string Characters(const std::vector<CPdfFont::CWritable>& writable) {
  // Keeps the order of `writable`, so a test that compares the string checks the order of the
  // entries too.
  std::u16string out;
  for (const CPdfFont::CWritable& w : writable)
    out += w.character;
  return out;
}
// Gives the bytes of the first entry for `c`, or "none", which cannot be mistaken for hex digits.
// The length matters as much as the value: "41" and "0041" are different codes in a string.
std::string CodeOf(const std::vector<CPdfFont::CWritable>& writable, std::u16string_view c) {
  for (const CPdfFont::CWritable& w : writable) {
    // Both sides are UTF-16 strings, so a character made of a surrogate pair is matched as a
    // whole.
    if (w.character != c) continue;
    std::string hex;
    for (const char byte : w.codeBytes) {
      // Two digits and the terminating zero.
      char digits[3];
      // Without the cast, a byte of 0x80 or more could be a negative char and print as FFFFFF95
      // instead of 95, of which the buffer would keep only "FF".
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
      hex += digits;
    }
    return hex;
  }
  return "none";
}

TEST(CPdfFont, PartialFontsWriteOnlyWhatTheDocumentShows) {
  // A subset whose map names more than it may hold; codes 1 and 5 both read "a".
  const CLoadedFont subset = LoadFont(
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 1 /LastChar 5 "
      "/Widths [500 600 700 800 900] /ToUnicode 22 0 R /FontDescriptor << /Flags 4 /FontFile2 23 "
      "0 R >> >>",
      {ToUnicode(22, "<01> <0061> <02> <0062> <03> <00660069> <04> <D83DDE00> <05> <0061>"),
       {23, "", "font"}});
  // The name carries a subset tag and the program is embedded, so the font may lack glyphs that
  // its map names.
  EXPECT_TRUE(subset->IsPartial());
  EXPECT_TRUE(subset->Writable({}).empty());
  // Codes in the order shown. 5 gives "a" and 2 gives "b"; 1 reads "a" again and is dropped; 3
  // reads two characters; 4 reads one character of two UTF-16 units and stays; 0x41 has no text.
  const std::vector<CPdfFont::CWritable> shown = subset->Writable({5, 2, 1, 3, 4, 0x41});
  // "fi" is two characters: no code writes one of them.
  EXPECT_EQ(Characters(shown), u"ab\U0001F600");
  EXPECT_EQ(CodeOf(shown, u"a"), "05") << "the first shown code of the character";
  EXPECT_EQ(CodeOf(shown, u"\U0001F600"), "04");
  // Code 5 has the width 900. A value of 0.5 would mean that the entry took its advance from code
  // 1, which reads the same character.
  EXPECT_EQ(shown[0].advance, 0.9);
  const CLoadedFont type3 = LoadFont(
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1 1] "
      "/Encoding << /Differences [65 /A /B] >> /CharProcs << >> >>");
  // Type3 counts as partial although its name has no tag, so of the named glyphs A and B only the
  // shown one may be written.
  EXPECT_TRUE(type3->IsPartial());
  EXPECT_EQ(Characters(type3->Writable({0x42})), u"B");
}

TEST(CPdfFont, FullFontsWriteEveryCodeWithOneCharacter) {
  // An embedded Type0 font (no subset tag): every code of its map with one character, as
  // the code space writes it, the shown code first where two codes read the same.
  const CLoadedFont type0 = LoadFont(
      kType0 + "/Encoding /Identity-H /ToUnicode 22 0 R >>",
      {{21, kCidFont + "/W [3 [250] 36 [600]] >>"},
       ToUnicode(22, "<0003> <0020> <0024> <0041> <0025> <00410042> <0100> <0041> <FFFF> <0042>",
                 "<0000> <FFFF>")});
  EXPECT_FALSE(type0->IsPartial());
  // Nothing is passed as shown, yet the whole map is offered, in the order of the codes: 0003,
  // 0024 and FFFF. 0025 reads two characters and 0100 repeats the "A" of 0024.
  const std::vector<CPdfFont::CWritable> all = type0->Writable({});
  EXPECT_EQ(Characters(all), u" AB");
  EXPECT_EQ(CodeOf(all, u"A"), "0024") << "the lowest code";
  EXPECT_EQ(CodeOf(type0->Writable({0x100}), u"A"), "0100") << "the shown code";
  // Entry 1 is "A", code 0x24. Under Identity-H the code is the CID, 36, which /W sets to 600.
  EXPECT_EQ(all[1].advance, 0.6);
  // A one-byte code of a mixed space is written with one byte.
  const CLoadedFont mixed = LoadFont(
      kType0 + "/Encoding 23 0 R /ToUnicode 22 0 R >>",
      {{21, kCidFont + ">>"},
       {22, "",
        "begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange beginbfchar <41> <0041> "
        "<8140> <3000> <9FFD> <0043> endbfchar"},
       {23, "", "begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange"}});
  const std::vector<CPdfFont::CWritable> mixedAll = mixed->Writable({});
  // The map names 9FFD, but the code space ends at 9FFC, so those two bytes would not be read back
  // as that code. Offering it would write text that shows something else.
  EXPECT_EQ(Characters(mixedAll), u"A\u3000") << "9FFD splits otherwise";
  EXPECT_EQ(CodeOf(mixedAll, u"A"), "41");
  EXPECT_EQ(CodeOf(mixedAll, u"\u3000"), "8140");
  // Without ToUnicode a Type0 font writes nothing.
  EXPECT_TRUE(LoadFont(kType0 + "/Encoding /Identity-H >>", {{21, kCidFont + ">>"}})
                  ->Writable({0x41})
                  .empty());
}

TEST(CPdfFont, TheFallbackFontWritesCodePage1252) {
  const std::shared_ptr<const CPdfFont> helvetica =
      CPdfFont::Standard("Helvetica", "WinAnsiEncoding");
  // Standard returns null for names it does not accept, as the end of this test shows, and the
  // checks below use the pointer.
  ASSERT_NE(helvetica, nullptr);
  EXPECT_FALSE(helvetica->IsPartial());
  EXPECT_FALSE(helvetica->DeclaresWidths());
  EXPECT_TRUE(helvetica->HasWidths());
  const std::vector<CPdfFont::CWritable> writable = helvetica->Writable({});
  // Every printable character of the code page with its own byte, but for no-break space and
  // soft hyphen, which readers read as space and hyphen.
  std::u16string expected;
  for (char16_t c = 0x20; c < 0x7F; ++c)
    expected += c;
  // These 27 are what code page 1252 has between 0x80 and 0x9F; the other five codes there are
  // undefined. With 95 characters below and 94 above, the font should write 216.
  const char16_t high[] =
      u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
      u"\u0152\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122"
      u"\u0161\u203A\u0153\u017E\u0178";
  expected += high;
  for (char16_t c = 0xA1; c <= 0xFF; ++c)
    if (c != 0xAD) expected += c;
  // Sorted on both sides, so the comparison finds missing, extra and repeated characters but
  // leaves the order open. Sorting by unit is sound because none of these characters needs a
  // surrogate pair.
  std::u16string found = Characters(writable);
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  // Undefined codes such as 0x7F read as a bullet as well, and 0x7F is lower than 0x95. Taking the
  // lowest code would therefore write the bullet with a byte that is not its own.
  EXPECT_EQ(CodeOf(writable, u"\u2022"), "95") << "the bullet's own code";
  EXPECT_EQ(CodeOf(writable, u"\u20AC"), "80");
  EXPECT_EQ(CodeOf(writable, u" "), "20");
  // 0xAD reads as a hyphen too, but 2D is the code to write.
  EXPECT_EQ(CodeOf(writable, u"-"), "2D");
  EXPECT_EQ(writable.front().character, u" ");
  EXPECT_EQ(writable.front().advance, 0.278);
  EXPECT_EQ(helvetica->Advance(0xE9), 0.556);

  // StandardEncoding assigns 149 codes, each to a different character; its fi and fl count as one
  // character each, U+FB01 and U+FB02.
  EXPECT_EQ(Characters(CPdfFont::Standard("Courier", "StandardEncoding")->Writable({})).size(),
            149u);
  EXPECT_EQ(CPdfFont::Standard("Symbol", "")->Text(0x61), u"\u03B1");
  EXPECT_EQ(CPdfFont::Standard("Arial,Bold", "MacRomanEncoding")->Advance('A'), 0.722);
  // A font outside the standard set gives null, not a lookalike, and so does a composite font's
  // CMap name given as the encoding of a simple font.
  EXPECT_EQ(CPdfFont::Standard("Verdana", "WinAnsiEncoding"), nullptr);
  EXPECT_EQ(CPdfFont::Standard("Helvetica", "Identity-H"), nullptr);
}

TEST(CPdfFont, HostileFontsCostBoundedWork) {
  // A /W of a million entries, each over every CID; overlapping /Differences with huge codes;
  // and entries that lead back to the font itself or to what is no stream.
  std::string w = "[";
  // Even rounds set CIDs 0 to 2, odd rounds set all of them to 500. The last round, 999999, is
  // odd, so every CID must end at 0.5. Writing each range out in full would take 500,000 * 65,536
  // steps, about 33 billion; there is no time limit here, so such a loop shows only as a test that
  // hardly ends.
  for (int i = 0; i < 1000000; ++i)
    w += i % 2 ? "0 65535 500 " : "0 [1 2 3] ";
  w += "]";
  const CLoadedFont wide =
      LoadFont(kType0 + "/Encoding /Identity-H >>", {{21, kCidFont + "/W 22 0 R >>"}, {22, w}});
  EXPECT_EQ(wide->Advance(1), 0.5);
  EXPECT_EQ(wide->Advance(0), 0.5);

  // Object 20 is the font itself, so its encoding, its descendant and its ToUnicode all lead back
  // to it. Loading has to end, and the font then acts like a Type0 font that lacks these entries:
  // no text, two bytes a code.
  const CLoadedFont cyclic = LoadFont(
      "<< /Type /Font /Subtype /Type0 /Encoding 20 0 R /DescendantFonts [20 0 R] /ToUnicode 20 0 "
      "R >>");
  EXPECT_EQ(cyclic->Text(0x41), u"");
  EXPECT_EQ(SplitCodes(*cyclic.font, "AB"), "2:4142");
  // Each of these entries resolves to the font's dictionary, which is no array, stream or number
  // of the kind wanted. They count as absent, which leaves the standard encoding and metrics of
  // Helvetica.
  const CLoadedFont selfish = LoadFont(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 20 0 R /Widths 20 0 R "
      "/FontDescriptor 20 0 R /ToUnicode 20 0 R /FirstChar 20 0 R >>");
  EXPECT_EQ(selfish->Text(0x41), u"A");
  EXPECT_EQ(selfish->Advance(0x41), 0.667) << "a standard font's own metrics";
  // The stream claims a filter that its bytes do not fit. The map is lost, but loading goes on and
  // the text comes from the encoding.
  const CLoadedFont damaged =
      LoadFont("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 22 0 R >>",
               {{22, "/Filter /FlateDecode", "not deflated"}});
  EXPECT_EQ(damaged->Text(0x41), u"A");
}

TEST(CPdfFont, HelperThreadsLoadTheFontsOfOneDocumentAtOnce) {
  // Owns the document that all the threads read, so it has to outlive them; they are joined before
  // the test ends.
  const CLoadedFont reference =
      LoadFont(kType0 + "/Encoding /Identity-H /ToUnicode 22 0 R >>",
               {{21, kCidFont + "/W [1 [100 200] 5 7 300] >>"},
                ToUnicode(22, "<0001> <0041> <0002> <0042> <0005> <0043>", "<0000> <FFFF>")});
  const auto* dictionary = dynamic_cast<const pdf::CPdfDictionary*>(
      reference.document->ResolveReference(pdf::CPdfIndirectRef(20, 0)));
  ASSERT_NE(dictionary, nullptr);
  // Sized before any thread starts and never resized, so each thread can write its own element
  // without a lock.
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    // `t` is copied because the loop changes it while threads run; the rest is shared by
    // reference.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const auto font = CPdfFont::Load(*reference.document, dictionary);
        std::string seen;
        // Code 6 has a width but no ToUnicode entry, so it adds "0/0.300000". An advance that is
        // missing would show as -1.
        for (uint32_t code : {1, 2, 5, 6})
          seen += std::to_string(font->Text(code).size()) + "/" +
                  std::to_string(font->Advance(code).value_or(-1)) + " ";
        results[t] = seen;
      }
    });
  }
  // Joining makes the threads' writes visible here, so `results` may be read only after this loop.
  for (std::thread& thread : threads)
    thread.join();
  for (const std::string& seen : results)
    EXPECT_EQ(seen, results[0]);
  // Equal results could still all be wrong, so one is checked by value: code 1 has one character
  // and a width of 100, printed with six decimals.
  EXPECT_EQ(results[0].substr(0, 10), "1/0.100000");
}

}  // namespace
}  // namespace ostrel::test
