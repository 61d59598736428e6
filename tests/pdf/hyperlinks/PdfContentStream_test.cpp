/*
 * Checks a page content stream from parsing through mapping to edited output. Parse builds a
 * stream from literal content, and the tests look at it through its pieces, its plain text or its
 * rendered bytes. Pieces and rendering need no character maps, but plain text does:
 * MapCharacterCodes has to run first, with maps built by MakeMap. The mapping tests then relate
 * byte offsets within an operand to positions in the page's text, and the last test edits by byte
 * offset.
 */
#include "pdf/hyperlinks/PdfContentStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Starting consumed at -1 makes the check fail if the parser leaves it unset. The page number
// matters because the maps given to MapCharacterCodes carry one too.
std::unique_ptr<CPdfContentStream> Parse(const std::string& content, int32_t page = 1) {
  int consumed = -1;
  auto stream = CPdfContentStream::ParseFromBuf(reinterpret_cast<const uint8_t*>(content.data()),
                                                static_cast<int>(content.size()), consumed);
  EXPECT_EQ(consumed, static_cast<int>(content.size()));
  stream->SetPage(page);
  return stream;
}

// Render allocates the buffer and the caller releases it with free, so the bytes are copied out
// first. Each call also checks that GetRenderSize agrees with the length really written, including
// after edits.
std::string Render(const CPdfContentStream& stream) {
  uint8_t* buffer = nullptr;
  int length = 0;
  stream.Render(buffer, length);
  std::string text(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  std::free(buffer);
  EXPECT_EQ(length, stream.GetRenderSize());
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

// The code space range sets how many bytes form one code: one with kNarrow, two with kWide.
const char kNarrow[] = "begincodespacerange <00> <FF> endcodespacerange\n";
const char kWide[] = "begincodespacerange <0000> <FFFF> endcodespacerange\n";

// Maps the one-byte codes 1 to 26 to a to z, 27 to space and 28 to the ligature fi.
CMap AlphabetMap(int32_t page, const char* font) {
  return MakeMap(std::string(kNarrow) +
                     "beginbfrange <01> <1A> [<0061> <0062> <0063> <0064> <0065> <0066> <0067> "
                     "<0068> <0069> <006A> <006B> <006C> <006D> <006E> <006F> <0070> <0071> "
                     "<0072> <0073> <0074> <0075> <0076> <0077> <0078> <0079> <007A>] endbfrange\n"
                     "beginbfchar <1B> <0020> <1C> <00660069> endbfchar",
                 page, font);
}

struct PieceView {
  std::string codes;
  std::string font;
  bool operator==(const PieceView&) const = default;
};

// The codes are copied into strings, so the views can be compared without depending on the
// stream's storage.
std::vector<PieceView> Pieces(const CPdfContentStream& stream) {
  std::vector<PieceView> out;
  for (const CPdfContentPiece& p : stream.GetPieces())
    out.push_back({std::string(p.codes), p.Font().GetName()});
  return out;
}

// The pieces are the strings of text objects, each with the font the last Tf named.
TEST(CPdfContentStream, ThePiecesAreTheStringsOfTextObjects) {
  // Pieces hold decoded bytes: <4 2> gives B and /F#31 names F1. A string shown before any Tf has
  // an empty font name. ETBT is a single unknown token, so it does not end the text object and (b)
  // still counts, while (c) after the real ET does not.
  struct Case {
    const char* name;
    std::string content;
    std::vector<PieceView> pieces;
  } cases[] = {
      {"no text", "q 1 0 0 1 0 0 cm (not text) Tj /Im1 Do <</A 1>> Q\n", {}},
      {"strings and kerning",
       "BT /F1 12 Tf (Hello ) Tj [(Wor) -20 (ld)] TJ ET",
       {{"Hello ", "F1"}, {"Wor", "F1"}, {"ld", "F1"}}},
      {"the font survives ET", "BT /F2 1 Tf ET BT (a) Tj ET", {{"a", "F2"}}},
      {"a marked-content name is no font",
       "BT /Span <</MCID 0>> BDC /F1 1 Tf (a) Tj EMC /P <</MCID 1>> BDC (b) Tj EMC ET",
       {{"a", "F1"}, {"b", "F1"}}},
      {"Tf outside text objects", "/F2 9 Tf /GS1 gs BT (a) Tj /F3 1 Tf ET", {{"a", "F2"}}},
      {"operators only at token boundaries",
       "BT /GET1 1 Tf (a) Tj ETBT (b) ET (c) BT[(d)]TJ ET",
       {{"a", "GET1"}, {"b", "GET1"}, {"d", "GET1"}}},
      {"an inline image is data",
       "BT /F1 1 Tf ET BI /W 2 /H 1 ID \nBT <(\x80 EIx EI\nBT (a) Tj ET",
       {{"a", "F1"}}},
      {"strings in dictionaries inside text objects",
       "BT <</A<41>>> BDC <4 2>Tj ET",
       {{"A", ""}, {"B", ""}}},
      {"escapes in strings and font names",
       "BT /F#31 1 Tf (a\\(b\\051) Tj (c(d)e)Tj/F2 1 Tf(f)Tj(g\\\nh)Tj ET",
       {{"a(b)", "F1"}, {"c(d)e", "F1"}, {"f", "F2"}, {"gh", "F2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = Parse(c.content);
    EXPECT_EQ(Pieces(*stream), c.pieces);
    EXPECT_EQ(Render(*stream), c.content) << "unchanged, it renders as it was read";
  }
}

TEST(CPdfContentStream, ThePlainTextAndItsPositions) {
  // Only the last map has both page 1, which Parse sets, and font F1. F2 stays unmapped although
  // maps for other fonts are present.
  std::vector<CMap> maps = {AlphabetMap(2, "F1"), AlphabetMap(1, "F9"), AlphabetMap(1, "F1")};
  // h t t p space, then the ligature; F2 has no map, so its bytes are code page 1252; a code
  // the map lacks (ff) stands for no text.
  auto stream = Parse("BT /F1 1 Tf <08141410ff1b1c> Tj /F2 1 Tf (\x80x) Tj ET");
  stream->MapCharacterCodes(maps);
  EXPECT_TRUE(stream->IsMapped());
  EXPECT_EQ(PlainText(*stream), u"http fi\u20ACx");
  EXPECT_TRUE(stream->GetPieces()[0].mapped);
  EXPECT_FALSE(stream->GetPieces()[1].mapped);
  const uint32_t first = stream->GetPieces()[0].operand;
  const uint32_t second = stream->GetPieces()[1].operand;
  // Offsets count bytes and positions count UTF-16 units. Byte 4 (ff) yields no text, so byte 5
  // sits at position 4; the ligature at byte 6 fills positions 5 and 6, so the second string
  // starts at 7.
  EXPECT_EQ(stream->TextPositionOf(first, 5), 4);   // the space
  EXPECT_EQ(stream->TextPositionOf(first, 6), 5);   // fi
  EXPECT_EQ(stream->TextPositionOf(second, 1), 8);  // x
  uint32_t offset = 0;
  ASSERT_EQ(stream->PieceAtTextPosition(6, &offset), &stream->GetPieces()[0]);
  EXPECT_EQ(offset, 6u) << "the i of the ligature";
  ASSERT_EQ(stream->PieceAtTextPosition(7, &offset), &stream->GetPieces()[1]);
  EXPECT_EQ(offset, 0u);
  // The text has nine units, 0 to 8, so position 9 is just past the end and belongs to no piece.
  EXPECT_EQ(stream->PieceAtTextPosition(9), nullptr);

  // This stream is parsed but never mapped; asking for its text throws instead of returning an
  // empty string.
  try {
    std::u16string text;
    Parse("BT (a) Tj ET")->GetPlainText(text);
    FAIL() << "no error";
  } catch (const PdfExcpt& e) {
    EXPECT_EQ(e.GetFunction(), "CPdfContentStream::GetPlainText()");
    EXPECT_EQ(e.GetMessage(), "Content stream is not mapped to Unicode");
  }
}

TEST(CPdfContentStream, TwoByteCodesAreReadHighByteFirst) {
  // Read high byte first, the codes are 0041. The first map holds that code and gives A, even
  // though it also holds 4100. The second holds only 4100, so the swapped reading is used and
  // gives X.
  const std::string both = std::string(kWide) + "beginbfchar <4100> <0058> <0041> <0041> endbfchar";
  const std::string swapped = std::string(kWide) + "beginbfchar <4100> <0058> endbfchar";
  for (const auto& [cmap, text] : {std::pair{both, u"AA"}, std::pair{swapped, u"XX"}}) {
    auto stream = Parse("BT /F1 1 Tf <0041004100> Tj ET");  // the odd last byte is ignored
    stream->MapCharacterCodes({MakeMap(cmap, 1, "F1")});
    EXPECT_EQ(PlainText(*stream), text);
  }
  auto stream = Parse("BT /F1 1 Tf <0102> Tj ET");
  stream->MapCharacterCodes({MakeMap(
      std::string(kNarrow) + "beginbfchar <01> <004100000042> <02> <004300> endbfchar", 1, "F1")});
  // Code 01 maps to the units 0041 0000 0042, of which only the A before the zero is kept; code 02
  // adds the C.
  EXPECT_EQ(PlainText(*stream), u"AC") << "a destination ends at its first zero unit";
}

TEST(CPdfContentStream, EditsChangeOnlyTheirBytes) {
  const std::string content = "BT /F1 1 Tf (ab) Tj (cd) Tj ET";
  auto stream = Parse(content, 3);
  // The end offset is exclusive: bytes 12 to 18 are "(ab) Tj".
  stream->Edits().Replace(12, 19, "[(xy)] TJ");
  stream->Edits().Insert(0, "q ");
  EXPECT_EQ(Render(*stream), "q BT /F1 1 Tf [(xy)] TJ (cd) Tj ET");
  // The clone takes over the page and the edits made so far.
  std::unique_ptr<IPdfObject> copy = stream->Clone();
  auto* clone = dynamic_cast<CPdfContentStream*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetType(), pdfContentStream);
  EXPECT_EQ(clone->GetPage(), 3);
  EXPECT_EQ(Render(*clone), Render(*stream));
  // Offsets still refer to the content as parsed: 20 to 27 is "(cd) Tj" there, although the
  // earlier edits moved it four bytes further on in the output. The spaces on both sides of it
  // remain, hence two before ET. The clone does not see this later edit.
  stream->Edits().Replace(20, 27, "");
  EXPECT_EQ(Render(*stream), "q BT /F1 1 Tf [(xy)] TJ  ET");
  EXPECT_EQ(Render(*clone), "q BT /F1 1 Tf [(xy)] TJ (cd) Tj ET");
}

}  // namespace
}  // namespace pdf
