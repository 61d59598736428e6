/*
 * Small PDFs are built as strings and loaded to check which page fonts get a map from character
 * codes to Unicode, and how text reads through such a map. Loading a CPdfDocument and constructing
 * a CHyperlinkDocument over it are separate steps, and the maps can be read once the second is
 * done. Two tests take the steps by hand, to tell a failure of one from a failure of the other;
 * the rest use LoadDocument. The last two tests go on from the maps to the text of a page, by a
 * search and by its content stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CPdfDocument;
using pdf::PdfExcpt;

TEST(CHyperlinkDocumentBuildCharacterMaps, OneMapPerPageAndFontFromOneSharedStream) {
  // Of page 1's four fonts only F1 and F4 refer to a map stream, the same one. Page 3 reaches F1's
  // font object again as G7, through a /Resources and a /Font that are both references, so three
  // maps are due from one stream.
  const std::string fonts = "<< /Font << /F1 20 0 R /F2 21 0 R /F3 22 0 R /F4 23 0 R >> >>";
  std::string file = HyperlinkDocument({{"BT ET", fonts}, {"BT ET", "<< >>"}, {"BT ET", "24 0 R"}})
                         .Object(20, "<< /Type /Font /ToUnicode 30 0 R >>")
                         .Object(21, "<< /Type /Font >>")                        // no map
                         .Object(22, "<< /Type /Font /ToUnicode << /A 1 >> >>")  // not a reference
                         .Object(23, "<< /Type /Font /ToUnicode 30 0 R >>")
                         .Object(24, "<< /Font 25 0 R >>")
                         .Object(25, "<< /G7 20 0 R >>")
                         .Stream(30, "", ShiftedCMap())
                         .Build();
  auto document = LoadDocument(file);
  const auto& maps = document.links->GetCharacterMaps();
  // The loop below indexes expected by i, so a different count has to end the test here: a fourth
  // map would read past the array.
  ASSERT_EQ(maps.size(), 3u);
  struct Expected {
    int page;
    const char* font;
  } expected[] = {{1, "F1"}, {1, "F4"}, {3, "G7"}};
  for (size_t i = 0; i < maps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(maps[i].GetPage(), expected[i].page);
    EXPECT_EQ(maps[i].GetFontName().GetName(), expected[i].font);
    EXPECT_TRUE(maps[i].GetStreamRef().Equals(pdf::CPdfIndirectRef(30, 0)));
    EXPECT_EQ(maps[i].GetCodeWidth(), 1);
    // Code 0x22 is the double quote in ASCII, so getting A shows that the stream's mapping was
    // applied and the code not passed through.
    EXPECT_EQ(maps[i].Lookup(0x22), std::u16string_view(u"A"));
  }
}

// Both files load; it is the CHyperlinkDocument constructor that throws, although the exception
// names CPdfDocument::Load() as its function. In the first case object 9, the page's /Parent, does
// not exist.
TEST(CHyperlinkDocumentBuildCharacterMaps, Errors) {
  struct Case {
    const char* name;
    std::string file;
    const char* function;
    const char* message;
  } cases[] = {
      {"no resources, and a /Parent that leads nowhere: what it inherits is unknown",
       CPdfBuilder()
           .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
           .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
           .Object(3, "<< >>")
           .Object(4, "<< /Type /Page /Parent 9 0 R >>")
           .Trailer("/Root 1 0 R /Info 3 0 R")
           .Build(),
       "CPdfDocument::Load()", "Resources entry for a page object is missing"},
      {"resources of the wrong kind", HyperlinkDocument({{"", "7"}}).Build(),
       "CPdfDocument::Load()", "Resources object for a page object are missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    // Outside the try block, so an exception from loading itself is not taken for the expected
    // one.
    document.Load(Bytes(c.file), Length(c.file));
    try {
      pdf::CHyperlinkDocument hyperlinks(document);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const PdfExcpt& e) {
      EXPECT_EQ(e.GetFunction(), c.function);
      EXPECT_EQ(e.GetMessage(), c.message);
    }
  }
}

// What cannot be read leaves its font without a map, and the rest of the document is read:
// a font entry that is no dictionary, a map that is no stream or is damaged. A /Count the
// tree does not bear out is no error either: the pages are the leaves found.
TEST(CHyperlinkDocumentBuildCharacterMaps, WhatCannotBeReadLeavesAFontWithoutAMap) {
  // The broken map declares five-byte codes, where a CMap allows four at most. The last case
  // claims /Count 2 over a single leaf.
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"font that is no dictionary", HyperlinkDocument({{"", "<< /Font << /F1 7 >> >>"}}).Build()},
      {"map that is no stream",
       HyperlinkDocument({{"", "<< /Font << /F1 << /ToUnicode 20 0 R >> >> >>"}})
           .Object(20, "<< /Length 0 >>")
           .Build()},
      {"broken map",
       HyperlinkDocument({{"", "<< /Font << /F1 << /ToUnicode 20 0 R >> >> >>"}})
           .Stream(20, "", "begincodespacerange <0000000000> <FFFFFFFFFF> endcodespacerange")
           .Build()},
      {"map that does not inflate",
       HyperlinkDocument({{"", "<< /Font << /F1 << /ToUnicode 20 0 R >> >> >>"}})
           .Stream(20, "/Filter /FlateDecode", "not deflated")
           .Build()},
      {"page count beyond the tree",
       CPdfBuilder()
           .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
           .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 2 >>")
           .Object(3, "<< >>")
           .Object(4, "<< /Type /Page /Parent 2 0 R /Resources << >> >>")
           .Trailer("/Root 1 0 R /Info 3 0 R")
           .Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    document.Load(Bytes(c.file), Length(c.file));
    // Every case has one page in its tree, so the last one shows that the leaves are counted and
    // /Count is not taken at its word.
    EXPECT_EQ(document.GetPageCount(), 1);
    pdf::CHyperlinkDocument hyperlinks(document);
    EXPECT_TRUE(hyperlinks.GetCharacterMaps().empty());
  }
}

// Unlike the dangling /Parent in the Errors test, the chain here ends properly at object 2, so the
// absence of resources is certain and is no error.
TEST(CHyperlinkDocumentBuildCharacterMaps, APageWithoutResourcesHasNoFonts) {
  // Neither the page nor its ancestors have /Resources; its text reads as plain bytes.
  const std::string file =
      CPdfBuilder()
          .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
          .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
          .Object(3, "<< >>")
          .Object(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>")
          .Stream(5, "", "BT /F1 12 Tf 72 700 Td (Go to www.example.com now) Tj ET")
          .Trailer("/Root 1 0 R /Info 3 0 R")
          .Build();
  auto document = LoadDocument(file);
  EXPECT_TRUE(document.links->GetCharacterMaps().empty());
  pdf::CPdfSearchResultList results;
  document.links->Search(results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks}});
  ASSERT_EQ(results.size(), 1u);
  // F1 is selected by the content but defined nowhere; the address is still found, cut at the
  // spaces around it.
  EXPECT_EQ(results[0]->GetValue(), u"www.example.com");
}

TEST(CHyperlinkDocumentGetContentStream, PageContentIsMappedThroughItsFonts) {
  // Only the first string is in shifted codes. The text comes out right only if the reader changes
  // maps at the second Tf: F1's codes go through its map, and F2, which has none, gives its bytes
  // as they are.
  std::string content = "BT /F1 12 Tf " + ShiftedString("Hello ") + " Tj /F2 12 Tf (World) Tj ET";
  std::string file =
      HyperlinkDocument({{content, "<< /Font << /F1 20 0 R /F2 << /Type /Font >> >> >>"}})
          .Object(20, "<< /Type /Font /ToUnicode 21 0 R >>")
          .Stream(21, "", ShiftedCMap())
          .Build();
  auto document = LoadDocument(file);
  auto stream = document.links->GetContentStream(document.pdf->GetPage(1), 1);
  EXPECT_EQ(stream->GetPage(), 1);
  // One font with a map is enough for this, as F2 has none.
  EXPECT_TRUE(stream->IsMapped());
  std::u16string text;
  stream->GetPlainText(text);
  EXPECT_EQ(text, u"Hello World");
}

}  // namespace
}  // namespace ostrel::test
