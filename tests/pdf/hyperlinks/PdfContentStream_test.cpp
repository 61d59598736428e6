/*
 * Follows a content stream from bytes to pieces, to Unicode text and back to bytes. Parsing cuts
 * text objects into string pieces and raw runs, MapCharacterCodes gives the strings their text,
 * ReplaceText edits it, MapUnicodeChars turns changed text into codes again, and Render writes
 * everything out. The order matters: the plain text can be read only between the two mapping
 * calls. The same maps serve both directions, and each carries the page and the font name it
 * belongs to.
 */
#include "pdf/hyperlinks/PdfContentStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

std::unique_ptr<CPdfContentStream> Parse(const std::string& content, int32_t page = 1) {
  // Starting at -1 shows whether the parser sets the count at all; it must then take in the whole
  // content.
  int consumed = -1;
  auto stream = CPdfContentStream::ParseFromBuf(reinterpret_cast<const uint8_t*>(content.data()),
                                                static_cast<int>(content.size()), consumed);
  EXPECT_EQ(consumed, static_cast<int>(content.size()));
  // Tests often pass a temporary as content, which is gone when they use the stream, so the stream
  // may not point into it.
  stream->SetPage(page);
  return stream;
}

std::string Render(const CPdfContentStream& stream) {
  // Render allocates the buffer and the caller releases it with free, so the text is copied out
  // first.
  uint8_t* buffer = nullptr;
  int length = 0;
  stream.Render(buffer, length);
  std::string text(reinterpret_cast<const char*>(buffer), length);
  std::free(buffer);
  // GetRenderSize may exceed the length written but must not fall below it.
  EXPECT_LE(length, stream.GetRenderSize());
  return text;
}

std::u16string PlainText(const CPdfContentStream& stream) {
  std::u16string text;
  stream.GetPlainText(text);
  return text;
}

CMap MakeMap(const std::string& cmap, int32_t page, const char* font) {
  CMap map;
  map.LoadFromStream(reinterpret_cast<const uint8_t*>(cmap.data()), static_cast<int>(cmap.size()));
  map.SetPage(page);
  map.SetFontName(CPdfName(font));
  return map;
}

// The code space range sets how many bytes make one code: one here, two in kWide.
const char kNarrow[] = "begincodespacerange <00> <FF> endcodespacerange\n";
const char kWide[] = "begincodespacerange <0000> <FFFF> endcodespacerange\n";

// Maps the one-byte codes 1 to 26 to a to z, 27 to space and 28 to the ligature fi.
CMap AlphabetMap(int32_t page, const char* font) {
  // 1B is 27 and 1C is 28. The ligature's destination has two units, so one code gives two
  // characters, which encoding one character at a time cannot turn back into that code.
  return MakeMap(std::string(kNarrow) +
                     "beginbfrange <01> <1A> [<0061> <0062> <0063> <0064> <0065> <0066> <0067> "
                     "<0068> <0069> <006A> <006B> <006C> <006D> <006E> <006F> <0070> <0071> "
                     "<0072> <0073> <0074> <0075> <0076> <0077> <0078> <0079> <007A>] endbfrange\n"
                     "beginbfchar <1B> <0020> <1C> <00660069> endbfchar",
                 page, font);
}

struct PieceView {
  bool isString;
  std::string bytes;  // raw bytes, or the string's decoded bytes
  std::string font;
  bool operator==(const PieceView&) const = default;
};

std::vector<PieceView> Pieces(const CPdfContentStream& stream) {
  std::vector<PieceView> out;
  for (const CPdfContentPiece& p : stream.GetPieces()) {
    if (!p.IsString()) {
      // Raw pieces get an empty font, so the expected values name a font for strings alone.
      out.push_back({false, std::string(p.raw), ""});
      continue;
    }
    out.push_back({true, p.DecodedCodes(), p.Font().GetName()});
  }
  return out;
}

// No BT opens a text object here, so even the string before Tj stays in the raw run and is written
// back byte for byte.
TEST(CPdfContentStream, ContentWithoutTextIsOneRawPiece) {
  const std::string content = "q 1 0 0 1 0 0 cm (not text) Tj /Im1 Do <</A 1>> Q\n";
  auto stream = Parse(content);
  EXPECT_EQ(Pieces(*stream), (std::vector<PieceView>{{false, content, ""}}));
  stream->MapCharacterCodes(std::span<const CMap>());
  EXPECT_EQ(PlainText(*stream), u"");
  EXPECT_EQ(Render(*stream), content);
  // Empty content gives no piece at all, not one empty piece.
  EXPECT_EQ(Parse("")->GetPieces().size(), 0u);
}

TEST(CPdfContentStream, TextObjectsAreCutIntoStringsAndRaw) {
  auto stream = Parse("BT /F1 12 Tf (Hello ) Tj [(Wor) -20 (ld)] TJ ET");
  EXPECT_EQ(Pieces(*stream), (std::vector<PieceView>{{false, "BT /F1 12 Tf ", ""},
                                                     {true, "Hello ", "F1"},
                                                     {false, " Tj [", ""},
                                                     {true, "Wor", "F1"},
                                                     {false, " -20 ", ""},
                                                     {true, "ld", "F1"},
                                                     {false, "] TJ ET", ""}}));
  // Even without maps this call is needed before the text can be read; the bytes then count as
  // code page 1252.
  stream->MapCharacterCodes(std::span<const CMap>());
  EXPECT_EQ(PlainText(*stream), u"Hello World");
  // Literal strings come out in hexadecimal, while the raw pieces between them stay as they were.
  EXPECT_EQ(Render(*stream), "BT /F1 12 Tf <48656c6c6f20> Tj [<576f72> -20 <6c64>] TJ ET");
}

// The expected pieces show where the tokenizer draws its lines. ETBT is one unknown token, so (b)
// still lies in the first text object, and the EIx in the image data does not end it, but the EI
// standing alone does. Escapes are resolved in decoded bytes and font names: \051 is a closing
// parenthesis, #31 the digit 1, and <4 2> the single byte B.
TEST(CPdfContentStream, ParsingRules) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<PieceView> pieces;
  } cases[] = {
      {"the font survives ET",
       "BT /F2 1 Tf ET BT (a) Tj ET",
       {{false, "BT /F2 1 Tf ET BT ", ""}, {true, "a", "F2"}, {false, " Tj ET", ""}}},
      {"a marked-content name before Tf is no font",
       "BT /Span <</MCID 0>> BDC /F1 1 Tf (a) Tj EMC /P <</MCID 1>> BDC (b) Tj EMC ET",
       {{false, "BT /Span <</MCID 0>> BDC /F1 1 Tf ", ""},
        {true, "a", "F1"},
        {false, " Tj EMC /P <</MCID 1>> BDC ", ""},
        {true, "b", "F1"},
        {false, " Tj EMC ET", ""}}},
      {"the font is the operand of Tf, also outside text objects",
       "/F2 9 Tf /GS1 gs BT (a) Tj /F3 1 Tf ET",
       {{false, "/F2 9 Tf /GS1 gs BT ", ""}, {true, "a", "F2"}, {false, " Tj /F3 1 Tf ET", ""}}},
      {"operators only at token boundaries",
       "BT /GET1 1 Tf (a) Tj ETBT (b) ET (c) BT[(d)]TJ ET",
       {{false, "BT /GET1 1 Tf ", ""},
        {true, "a", "GET1"},
        {false, " Tj ETBT ", ""},
        {true, "b", "GET1"},
        {false, " ET (c) BT[", ""},
        {true, "d", "GET1"},
        {false, "]TJ ET", ""}}},
      {"strings outside text objects are bytes, even when they hold BT",
       "(BT \\) (x) ET) Tj <4254> Tj",
       {{false, "(BT \\) (x) ET) Tj <4254> Tj", ""}}},
      {"an inline image is data",
       "BT /F1 1 Tf ET BI /W 2 /H 1 /F /AHx /DP <</K 1>> ID \nBT <(\x80 EIx EI\nBT (a) Tj ET",
       {{false, "BT /F1 1 Tf ET BI /W 2 /H 1 /F /AHx /DP <</K 1>> ID \nBT <(\x80 EIx EI\nBT ", ""},
        {true, "a", "F1"},
        {false, " Tj ET", ""}}},
      {"hex strings and dictionaries",
       "BT <</A<41>>> BDC <4 2>Tj ET",
       {{false, "BT <</A", ""},
        {true, "A", ""},
        {false, ">> BDC ", ""},
        {true, "B", ""},
        {false, "Tj ET", ""}}},
      {"adjacent strings",
       "BT(see)(http://x.y )Tj ET",
       {{false, "BT", ""}, {true, "see", ""}, {true, "http://x.y ", ""}, {false, "Tj ET", ""}}},
      {"a trailing B", "BT ET B", {{false, "BT ET B", ""}}},
      {"escapes in strings and font names",
       "BT /F#31 1 Tf (a\\(b\\051) Tj (c(d)e)Tj/F2 1 Tf(f)Tj(g\\\nh)Tj ET",
       {{false, "BT /F#31 1 Tf ", ""},
        {true, "a(b)", "F1"},
        {false, " Tj ", ""},
        {true, "c(d)e", "F1"},
        {false, "Tj/F2 1 Tf", ""},
        {true, "f", "F2"},
        {false, "Tj", ""},
        {true, "gh", "F2"},
        {false, "Tj ET", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pieces(*Parse(c.content)), c.pieces);
  }
}

TEST(CPdfContentStream, StringsThatDoNotParseFailTheParse) {
  // Each of these is read inside a text object: a string without an end, a G among hexadecimal
  // digits, and a zero byte in the font name that Tf takes.
  for (const char* content : {"BT (abc", "BT <4G> Tj ET", "BT /A#00 1 Tf", "BT <"}) {
    SCOPED_TRACE(content);
    EXPECT_THROW(Parse(content), PdfExcpt);
  }
  // Outside text objects they are bytes like any other.
  for (const char* content : {"(abc", "<4G> Tj", "/A#00 1 Tf", "BT /A#00 gs ET", "q <"}) {
    // "BT /A#00 gs ET" passes although it is a text object, because gs takes the name and only the
    // operand of Tf is read as a font.
    SCOPED_TRACE(content);
    EXPECT_EQ(Pieces(*Parse(content)), (std::vector<PieceView>{{false, content, ""}}));
  }
}

TEST(CPdfContentStream, CodesMapToUnicodeAndBack) {
  // The map for page 1 and F1 comes last, after one that shares only its font and one that shares
  // only its page.
  std::vector<CMap> maps = {AlphabetMap(2, "F1"), AlphabetMap(1, "F9"), AlphabetMap(1, "F1")};
  // h t t p space, then the ligature; F2 has no map, so its bytes are code page 1252.
  auto stream = Parse("BT /F1 1 Tf <081414101b1c> Tj /F2 1 Tf (\x80x) Tj ET");
  stream->MapCharacterCodes(maps);
  EXPECT_TRUE(stream->IsMapped());
  EXPECT_EQ(PlainText(*stream), u"http fi\u20ACx");
  // IsMapped speaks for the whole stream, while this flag marks a string read through a map. The
  // F2 string has text too, but no map.
  EXPECT_TRUE(stream->GetPieces()[1].mapped);
  EXPECT_FALSE(stream->GetPieces()[3].mapped);
  // Strings no replacement changed keep their codes, the ligature too.
  stream->MapUnicodeChars(maps);
  EXPECT_FALSE(stream->IsMapped());
  EXPECT_EQ(Render(*stream), "BT /F1 1 Tf <081414101b1c> Tj /F2 1 Tf <8078> Tj ET");
  std::u16string text;
  try {
    stream->GetPlainText(text);
    FAIL() << "no error";
  } catch (const PdfExcpt& e) {
    EXPECT_EQ(e.GetFunction(), "CPdfContentStream::GetPlainText()");
    EXPECT_EQ(e.GetMessage(), "Content stream is not mapped to Unicode");
  }
  // A changed string is encoded again from its text: the ligature comes back as f and i,
  // each on its own. The unchanged string beside it keeps its ligature.
  stream = Parse("BT /F1 1 Tf <081414101b1c> Tj <1c> Tj ET");
  stream->MapCharacterCodes(maps);
  // Changing one word encodes the whole operand again: t, t, p, space, f and i become 14, 14, 10,
  // 1b, 06 and 09.
  stream->ReplaceText(u"http", u"ttp", 0);
  stream->MapUnicodeChars(maps);
  EXPECT_EQ(Render(*stream), "BT /F1 1 Tf <1414101b0609> Tj <1c> Tj ET");
}

TEST(CPdfContentStream, TwoByteCodesAreReadHighByteFirst) {
  std::string both = std::string(kWide) + "beginbfchar <4100> <0058> <0041> <0041> endbfchar";
  // This map lacks 0041, so that code is looked up with its bytes swapped, as 4100, and gives X.
  // The map above has both codes, and there 0041 is taken as it stands and gives A.
  std::string swapped = std::string(kWide) + "beginbfchar <4100> <0058> endbfchar";
  // Each replacement differs from the text, since an unchanged string would keep its loaded codes
  // and nothing would be encoded.
  struct Case {
    std::string cmap;
    const char16_t* text;
    const char16_t* replacement;
    const char* rendered;
  } cases[] = {{both, u"AA", u"XA", "BT /F1 1 Tf <41000041> Tj ET"},
               {swapped, u"XX", u"XXX", "BT /F1 1 Tf <410041004100> Tj ET"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmap);
    std::vector<CMap> maps = {MakeMap(c.cmap, 1, "F1")};
    auto stream = Parse("BT /F1 1 Tf <0041004100> Tj ET");  // the odd last byte is ignored
    stream->MapCharacterCodes(maps);
    EXPECT_EQ(PlainText(*stream), c.text);
    // Back to codes: each unit's own code, written high byte first.
    stream->ReplaceText(c.text, c.replacement, 0);
    stream->MapUnicodeChars(maps);
    EXPECT_EQ(Render(*stream), c.rendered);
  }
}

TEST(CPdfContentStream, DestinationsEndAtTheirFirstZeroUnit) {
  // Code 01 maps to A, zero, B and gives only A. The zero ends that destination but not the text,
  // so the C of code 02 still follows.
  auto stream = Parse("BT /F1 1 Tf <0102> Tj ET");
  stream->MapCharacterCodes({MakeMap(
      std::string(kNarrow) + "beginbfchar <01> <004100000042> <02> <004300> endbfchar", 1, "F1")});
  EXPECT_EQ(PlainText(*stream), u"AC");
}

TEST(CPdfContentStream, UnresolvedCodesFailTheMapping) {
  // ff lies in the map's code space but has no destination. One such code fails the call, although
  // 01 before it resolves to a.
  auto stream = Parse("BT /F1 1 Tf <01ff> Tj ET");
  try {
    stream->MapCharacterCodes({AlphabetMap(1, "F1")});
    FAIL() << "no error";
  } catch (const PdfExcpt& e) {
    EXPECT_EQ(e.GetFunction(), "CPdfContentStream::MapCharacterCodes()");
    EXPECT_EQ(e.GetMessage(), "Character code cannot be resolved");
  }
}

// The last resort of the encoding alone. Replacements through CHyperlinkDocument never get
// here: a value the font cannot write goes into the fallback font, or is refused.
TEST(CPdfContentStream, UnencodableUnitsBecomeWhitespaceOrVanish) {
  std::string noSpace = std::string(kNarrow) + "beginbfchar <01> <0061> <02> <000A> endbfchar";
  std::string withTab = noSpace + " beginbfchar <03> <0009> endbfchar";
  std::string onlyA = std::string(kNarrow) + "beginbfchar <01> <0061> endbfchar";
  // In the first map the unknown character becomes the line feed, code 02. The second also has a
  // tab, which is preferred, so it becomes 03. The third has no whitespace, so the character is
  // dropped and only 01 remains.
  struct Case {
    std::string cmap;
    const char* rendered;
  } cases[] = {{noSpace, "BT /F1 1 Tf <0102>Tj ET"},
               {withTab, "BT /F1 1 Tf <0103>Tj ET"},
               {onlyA, "BT /F1 1 Tf <01>Tj ET"}};
  for (const Case& c : cases) {
    std::vector<CMap> maps = {MakeMap(c.cmap, 1, "F1")};
    auto stream = Parse("BT /F1 1 Tf (\x01)Tj ET");
    stream->MapCharacterCodes(maps);
    stream->ReplaceText(u"a", u"a\u4E2D", 0);  // a character the font cannot show
    stream->MapUnicodeChars(maps);
    EXPECT_EQ(Render(*stream), c.rendered);
  }
}

TEST(CPdfContentStream, CloneIsDeep) {
  auto stream = Parse("BT /F1 1 Tf (ab) Tj ET", 3);
  stream->MapCharacterCodes(std::span<const CMap>());
  std::unique_ptr<IPdfObject> copy = stream->Clone();
  auto* clone = dynamic_cast<CPdfContentStream*>(copy.get());
  // The checks below use the pointer, so a failed cast has to end the test here.
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetType(), pdfContentStream);
  EXPECT_EQ(clone->GetPage(), 3);
  EXPECT_TRUE(clone->IsMapped());
  // Page and mapped state were copied along; editing the original now shows whether the two share
  // their text.
  stream->ReplaceText(u"ab", u"cd", 0);
  EXPECT_EQ(PlainText(*clone), u"ab");
  EXPECT_EQ(PlainText(*stream), u"cd");
}

}  // namespace
}  // namespace pdf
