// Where earlier versions found a page's layout parting words its text does not part with a
// space: wide TJ gaps, new lines, and moves that leave a gap after the text shown before (as
// far as the declared widths are known). Their addresses keep their place in the results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PdfContentStream.h"

namespace pdf {
namespace {

std::vector<int32_t> Breaks(const std::string& content, bool knownWidths) {
  int consumed = 0;
  auto stream = CPdfContentStream::ParseFromBuf(reinterpret_cast<const uint8_t*>(content.data()),
                                                static_cast<int>(content.size()), consumed);
  stream->MapCharacterCodes(std::span<const CMap>());
  // Every glyph half an em wide.
  CPdfContentStream::GlyphWidths widths;
  if (knownWidths) {
    widths = [](const CPdfName&, std::string_view bytes) {
      int spaces = 0;
      for (const char c : bytes)
        spaces += c == ' ' ? 1 : 0;
      return std::optional<CPdfContentStream::CGlyphRun>(
          {500.0 * static_cast<double>(bytes.size()), static_cast<int>(bytes.size()), spaces});
    };
  }
  return stream->GetLayoutBreaks(widths);
}

TEST(CPdfContentStreamLayout, BreaksWhereTheReaderSeesAGap) {
  using B = std::vector<int32_t>;
  struct Case {
    const char* name;
    std::string content;  // after "BT /F1 10 Tf 72 700 Td ", before " ET"
    B withWidths;
    B withoutWidths;
  } cases[] = {
      {"a word space in TJ", "[(ab)-326(cd)] TJ", {0, 2}, {0, 2}},
      {"kerning in TJ", "[(a)27(b)-27(c)-149(d)] TJ", {0}, {0}},
      {"a new line", "(ab) Tj 0 -12 Td (cd) Tj", {0, 2}, {0, 2}},
      {"T* and '", "14 TL (ab) Tj T* (cd) Tj (ef) '", {0, 2, 4}, {0, 2, 4}},
      {"a move to where the text ended", "(ab) Tj 10 0 Td (cd) Tj", {0}, {0, 2}},
      {"a move past a gap", "(ab) Tj 13 0 Td (cd) Tj", {0, 2}, {0, 2}},
      {"a move back", "(ab) Tj 5 0 Td (cd) Tj", {0, 2}, {0, 2}},
      {"a font change without a move", "(ab) Tj /F2 10 Tf (cd) Tj", {0}, {0}},
      {"a matrix at the end, in a new text object",
       "(ab) Tj ET BT /F1 10 Tf 1 0 0 1 82 700 Tm (cd) Tj",
       {0},
       {0, 2}},
      {"a scaled matrix at the end", "2 0 0 2 0 0 Tm (ab) Tj 2 0 0 2 20 0 Tm (cd) Tj", {0}, {0, 2}},
      {"character spacing counts", "1 Tc (ab) Tj 12 0 Td (cd) Tj", {0}, {0, 2}},
      {"moves inside an inline image, a comment and a string outside text",
       "(ab) Tj BI /W 1 /H 1 ID \x01 0 -50 Td EI %0 -50 Td\n(cd) Tj ET (0 -50 Td) BT (ef) Tj",
       {0, 4},
       {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = "BT /F1 10 Tf 72 700 Td " + c.content + " ET";
    EXPECT_EQ(Breaks(content, true), c.withWidths);
    EXPECT_EQ(Breaks(content, false), c.withoutWidths);
  }
}

}  // namespace
}  // namespace pdf
