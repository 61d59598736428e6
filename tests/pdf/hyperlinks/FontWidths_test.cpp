// The widths a reader lays a string out with, as the page's fonts give them.
#include "pdf/hyperlinks/FontWidths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

TEST(CFontWidths, SimpleAndIdentityFontsHaveWidthsOthersNone) {
  const std::string fonts =
      "<< /Font << /F1 30 0 R /F2 31 0 R /F3 << /Type /Font /Subtype /Type1 /BaseFont "
      "/Helvetica >> /F4 << /Type /Font /Subtype /Type0 /Encoding /Identity-V "
      "/DescendantFonts [32 0 R] >> >> >>";
  const std::string file =
      HyperlinkDocument({{"", fonts}})
          .Object(30,
                  "<< /Type /Font /Subtype /TrueType /FirstChar 97 /Widths [500 33 0 R] "
                  "/FontDescriptor << /MissingWidth 250 >> >>")
          .Object(33, "600")
          .Object(31,
                  "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [32 0 R] "
                  ">>")
          .Object(32, "<< /Type /Font /Subtype /CIDFontType2 /DW 900 /W [1 [100 200] 5 7 300] >>")
          .Build();
  auto document = LoadDocument(file);
  const pdf::CPdfContentStream::GlyphWidths widths = document.links->GetGlyphWidths(1);
  const auto run = [&](const char* font, std::string codes) {
    const auto found = widths(pdf::CPdfName(font), codes);
    return found ? std::to_string(static_cast<int>(found->width)) + "/" +
                       std::to_string(found->glyphs) + "/" + std::to_string(found->spaces)
                 : std::string("unknown");
  };
  // a, b from /Widths (one by reference), the space and c beyond them: /MissingWidth.
  EXPECT_EQ(run("F1", "ab c"), "1600/4/1");
  // Two-byte codes: 1 and 2 listed one by one, 6 in the range 5-7, 9 the default.
  EXPECT_EQ(run("F2", std::string("\0\1\0\2\0\6\0\x09", 8)), "1500/4/0");
  EXPECT_EQ(run("F3", "ab"), "unknown") << "a standard font without /Widths";
  EXPECT_EQ(run("F4", "ab"), "unknown") << "vertical writing";
  EXPECT_EQ(run("F9", "ab"), "unknown") << "not among the page's fonts";
}

}  // namespace
}  // namespace ostrel::test
