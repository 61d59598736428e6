#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PdfContentStream.h"

namespace pdf {
namespace {

std::unique_ptr<CPdfContentStream> Mapped(const std::string& content,
                                          const std::vector<CMap>& maps = {}) {
  int consumed = 0;
  auto stream = CPdfContentStream::ParseFromBuf(reinterpret_cast<const uint8_t*>(content.data()),
                                                static_cast<int>(content.size()), consumed);
  stream->SetPage(1);
  stream->MapCharacterCodes(maps);
  return stream;
}

std::u16string PlainText(const CPdfContentStream& stream) {
  std::u16string text;
  stream.GetPlainText(text);
  return text;
}

std::string Render(CPdfContentStream& stream, const std::vector<CMap>& maps = {}) {
  stream.MapUnicodeChars(maps);
  uint8_t* buffer = nullptr;
  int length = 0;
  stream.Render(buffer, length);
  std::string text(reinterpret_cast<const char*>(buffer), length);
  std::free(buffer);
  return text;
}

// The decoded bytes of every string operand.
std::vector<std::string> Strings(const CPdfContentStream& stream) {
  std::vector<std::string> out;
  for (const CPdfContentPiece& p : stream.GetPieces()) {
    if (!p.IsString()) continue;
    out.push_back(p.DecodedCodes());
  }
  return out;
}

// Identity map of the ASCII range: code c is the character c.
CMap AsciiMap(const char* font) {
  std::string text = "begincodespacerange <00> <FF> endcodespacerange\nbeginbfrange <20> <7E> [";
  char hex[8];
  for (int c = 0x20; c <= 0x7E; ++c) {
    std::snprintf(hex, sizeof hex, "<%04X>", c);
    text += hex;
  }
  text += "] endbfrange";
  CMap map;
  map.LoadFromStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  map.SetPage(1);
  map.SetFontName(CPdfName(font));
  return map;
}

TEST(CPdfContentStreamReplaceText, AMatchOverSeveralOperandsLandsInTheFirst) {
  auto stream = Mapped("BT /F1 1 Tf [(see http://a.) -20 (b/x )] TJ ET");
  stream->ReplaceText(u"http://a.b/x", u"http://new.example/y", 4);
  EXPECT_EQ(PlainText(*stream), u"see http://new.example/y ");
  EXPECT_EQ(Strings(*stream), (std::vector<std::string>{"see http://new.example/y", " "}));
  stream->ReplaceText(u"see http://new.example/y ", u"x", 0);
  EXPECT_EQ(Strings(*stream), (std::vector<std::string>{"x", ""}));
  // Emptied operands and the kerning stay in place.
  EXPECT_EQ(Render(*stream), "BT /F1 1 Tf [<78> -20 <>] TJ ET");
}

TEST(CPdfContentStreamReplaceText, PositionSelectsTheOccurrence) {
  const std::string content = "BT (http://a.b x http://a.b ) Tj ET";
  struct Case {
    int32_t position;
    std::u16string text;
  } cases[] = {
      {0, u"http://c x http://c "},       // every occurrence
      {1, u"http://c x http://a.b "},     // the first word's position
      {13, u"http://a.b x http://c "},    // |13 - 13| < 10
      {20, u"http://a.b x http://c "},    // |13 - 20| < 10
      {23, u"http://a.b x http://a.b "},  // too far from both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    auto stream = Mapped(content);
    stream->ReplaceText(u"http://a.b", u"http://c", c.position);
    EXPECT_EQ(PlainText(*stream), c.text);
  }
}

TEST(CPdfContentStreamReplaceText, ReplacedTextIsNotMatchedAgain) {
  auto stream = Mapped("BT (aaaa) Tj ET");
  stream->ReplaceText(u"aa", u"aaa", 0);
  EXPECT_EQ(PlainText(*stream), u"aaaaaa");
}

TEST(CPdfContentStreamReplaceText, PositionsCountMappedAndUnmappedStrings) {
  std::vector<CMap> maps = {AsciiMap("F1")};
  // A mapped string, an unmapped one, and a mapped one again.
  auto stream =
      Mapped("BT /F1 1 Tf (ab ) Tj /F2 1 Tf (http://x ) Tj /F1 1 Tf (http://x ) Tj ET", maps);
  ASSERT_EQ(PlainText(*stream), u"ab http://x http://x ");
  stream->ReplaceText(u"http://x", u"http://yy", 12);
  EXPECT_EQ(PlainText(*stream), u"ab http://x http://yy ");
  stream->ReplaceText(u"http://x", u"http://zzz", 3);
  EXPECT_EQ(PlainText(*stream), u"ab http://zzz http://yy ");
  EXPECT_EQ(Render(*stream, maps),
            "BT /F1 1 Tf <616220> Tj /F2 1 Tf <687474703a2f2f7a7a7a20> Tj /F1 1 Tf "
            "<687474703a2f2f797920> Tj ET");
}

TEST(CPdfContentStreamReplaceText, TextWithoutCodePageBytesChangesOnlyMappedStrings) {
  std::vector<CMap> maps = {AsciiMap("F1")};
  auto stream = Mapped("BT /F1 1 Tf (http://x ) Tj /F2 1 Tf (http://x ) Tj ET", maps);
  stream->ReplaceText(u"http://x", u"http://\u4E2D", 0);
  EXPECT_EQ(PlainText(*stream), u"http://\u4E2D http://x ");
  // The map has no code for the character: it becomes the map's space. (Without fonts to
  // ask, as here only; CHyperlinkDocument sends such a value to the fallback font.)
  EXPECT_EQ(Render(*stream, maps),
            "BT /F1 1 Tf <687474703a2f2f2020> Tj /F2 1 Tf <687474703a2f2f7820> Tj ET");
}

TEST(CPdfContentStreamReplaceText, ZeroBytesOfOtherStringsSurvive) {
  // Two-byte codes in a font without a map hold zero bytes; a replacement elsewhere on the
  // page must not take them out.
  auto stream = Mapped("BT /F1 1 Tf <00410042> Tj /F2 1 Tf (http://a ) Tj ET");
  stream->ReplaceText(u"http://a", u"http://b", 0);
  EXPECT_EQ(Render(*stream), "BT /F1 1 Tf <00410042> Tj /F2 1 Tf <687474703a2f2f6220> Tj ET");
}

}  // namespace
}  // namespace pdf
