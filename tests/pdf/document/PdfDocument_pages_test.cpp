/*
 * Exercises page lookup, page tree validation, inherited resources and page content on small files
 * assembled as text. Builder functions return the bytes of a whole file, LoadString parses them
 * into a CPdfDocument, and each test then queries or edits that live document by page number.
 * Pages are told apart by a marker stored in their dictionaries, so a search result can be checked
 * without comparing pointers. Failures are captured by ErrorOf as a pair of function name and
 * message. Where an edit or repair has to survive writing, the document is saved to a string and
 * loaded into a second one.
 */
#include "pdf/document/PdfDocument.h"

#include <map>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {
namespace {

// Catalog 1, root /Pages 2 with intermediate nodes 3 (pages 10, 11) and 4 (pages 12, 13,
// 14); information dictionary 5. `extra` adds or replaces objects.
std::string FivePageTree(const std::vector<std::pair<int, std::string>>& extra = {}) {
  // Keyed by object number, so a replacement overwrites the default body instead of adding a
  // second object with the same number, and the objects are written in ascending order.
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 /Resources << /Font << >> >> >>"},
      {3, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count 2 >>"},
      {4, "<< /Type /Pages /Parent 2 0 R /Kids [12 0 R 13 0 R 14 0 R] /Count 3 >>"},
      {5, "<< /Title (tree) >>"},
  };
  // Each page carries its own object number as /Rotate, which lets a test see exactly which page a
  // search returned. Pages 10 and 11 name node 3 as parent, 12 to 14 name node 4.
  for (int page = 10; page <= 14; ++page)
    objects[page] = "<< /Type /Page /Parent " + std::string(page < 12 ? "3" : "4") +
                    " 0 R /Rotate " + std::to_string(page) + " >>";
  // Runs after the defaults are in place, so an entry given by the caller wins over the standard
  // body.
  for (const auto& [number, body] : extra)
    objects[number] = body;
  CPdfBuilder builder;
  for (const auto& [number, body] : objects)
    builder.Object(number, body);
  return builder.Trailer("/Root 1 0 R /Info 5 0 R").Build();
}

// Gives -1 for a null page and for a /Rotate that is missing or not numeric, so a failed lookup
// shows up as a mismatch instead of a null dereference.
int Rotation(CPdfDictionary* page) {
  auto* rotate = page ? dynamic_cast<CPdfNumeric*>(page->Get("Rotate")) : nullptr;
  return rotate ? rotate->GetInt() : -1;
}

TEST(PdfDocumentPagesTest, FindsPagesDepthFirstInKidsOrder) {
  CPdfDocument document;
  LoadString(document, FivePageTree());
  EXPECT_EQ(document.GetPageCount(), 5);
  // Page numbers start at 1 and objects at 10, so page n carries 9 + n: page 1 gives 10, page 5
  // gives 14.
  for (int page = 1; page <= 5; ++page)
    EXPECT_EQ(Rotation(document.GetPage(page)), 9 + page);
  // Numbers outside 1 to 5 yield null rather than an error, zero and negatives included.
  EXPECT_EQ(document.GetPage(6), nullptr);
  EXPECT_EQ(document.GetPage(0), nullptr);
  EXPECT_EQ(document.GetPage(-3), nullptr);
  // Backwards after forwards: the remembered pages answer the same.
  for (int page = 5; page >= 1; --page)
    EXPECT_EQ(Rotation(document.GetPage(page)), 9 + page);

  // Below another node, the counter carries on from where the caller left it.
  PageTreeNode* root = document.GetPageTree();
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->reference.GetObjNum(), 2);
  EXPECT_EQ(root->children[1]->reference.GetObjNum(), 4);
  // The counter holds the pages already passed. Node 3 accounts for two, so the search below node
  // 4 counts object 12 as page 3 and stops at object 13 as page 4, leaving the counter at 4.
  int counter = 2;
  EXPECT_EQ(Rotation(document.FindPage(root->children[1].get(), 4, counter)), 13);
  EXPECT_EQ(counter, 4);
  // A search that finds nothing still advances the counter by every leaf it passed, here all five,
  // which is what lets a caller go on with the next sibling.
  counter = 0;
  EXPECT_EQ(document.FindPage(root, 9, counter), nullptr);
  EXPECT_EQ(counter, 5);
}

TEST(PdfDocumentPagesTest, UnknownLeafTypesFailOnlyTheSearchesThatReachThem) {
  // Loading builds the tree without visiting the pages; the first search that reaches the
  // leaf meets it.
  CPdfDocument failing;
  EXPECT_EQ(LoadString(failing, FivePageTree({{12, "<< /Type /Template >>"}})),
            LoadResult::kLoaded);
  // Page 1 is object 10, which comes before the odd leaf in /Kids order, so this search ends
  // without reaching it. Page 5 lies behind object 12 and has to pass it.
  EXPECT_NE(failing.GetPage(1), nullptr);
  const auto pageError = ErrorOf([&] { failing.GetPage(5); });
  EXPECT_EQ(pageError.first, "Page search");
  EXPECT_EQ(pageError.second, "Invalid /Type entry in page tree object");

  // Searches below a node walk the tree again and meet a leaf changed after loading.
  CPdfDocument document;
  LoadString(document, FivePageTree());
  // Changes the loaded object itself, after the tree was built, so only a search that reads the
  // dictionary again can notice.
  dynamic_cast<CPdfDictionary*>(document.FindObject(12, 0))->Set("Type", CPdfName("Template"));
  PageTreeNode* second = document.GetPageTree()->children[1].get();
  // The second attempt shows that a failed search leaves nothing behind that would turn the same
  // question into a different answer. Both start at 2 because object 12 is page 3.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int counter = 2;
    const auto error = ErrorOf([&] { document.FindPage(second, 3, counter); });
    EXPECT_EQ(error.first, "Page search");
    EXPECT_EQ(error.second, "Invalid /Type entry in page tree object");
  }
  // Object 11 precedes the changed leaf, so the earlier failures do not affect this page.
  EXPECT_EQ(Rotation(document.GetPage(2)), 11);

  CPdfDocument untyped;
  LoadString(untyped, FivePageTree());
  // Here the type of the intermediate node is a number instead of a name. That is reported with a
  // different message from a name that is merely unknown.
  dynamic_cast<CPdfDictionary*>(untyped.FindObject(4, 0))->Set("Type", CPdfNumeric(4));
  int counter = 2;
  EXPECT_EQ(ErrorOf([&] {
              untyped.FindPage(untyped.GetPageTree()->children[1].get(), 4, counter);
            }).second,
            "Type entry error");
}

// Each row damages one part of the standard tree and expects loading itself to fail, unlike the
// unknown leaf types above, which wait for a search.
TEST(PdfDocumentPagesTest, PageTreeErrors) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> change;
    const char* function;
    const char* message;
  };
  // A cycle and a repeated node are separate errors. With node 4 listing 2, the walk returns to an
  // ancestor still being processed; with node 4 listing 3, the node is no ancestor, only one that
  // the root already names.
  const Case cases[] = {
      {"catalog not a dictionary", {{1, "[1 2]"}}, "Page tree processing", "Catalog object error"},
      {"no /Pages", {{1, "<< /Type /Catalog >>"}}, "Page tree processing", "Catalog object error"},
      {"/Pages not a dictionary", {{2, "7"}}, "Page tree processing", "Catalog object error"},
      {"node whose /Type is no name",
       {{3, "<< /Type (Pages) /Kids [10 0 R] >>"}},
       "Page tree processing",
       "Type value is not a name"},
      {"/Kids missing",
       {{3, "<< /Type /Pages /Count 2 >>"}},
       "Page tree processing",
       "Invalid kids record"},
      {"kid not a reference",
       {{3, "<< /Type /Pages /Kids [10] >>"}},
       "Page tree processing",
       "Bad kid reference encountered"},
      {"kid not a dictionary",
       {{3, "<< /Type /Pages /Kids [5 0 R 99 0 R] >>"}, {5, "(x)"}},
       "Page tree processing",
       "Bad kid encountered"},
      {"kid leading back to an ancestor",
       {{4, "<< /Type /Pages /Kids [12 0 R 2 0 R] >>"}},
       "Page tree processing",
       "Page tree contains a cycle"},
      {"node naming itself",
       {{3, "<< /Type /Pages /Kids [3 0 R] >>"}},
       "Page tree processing",
       "Page tree contains a cycle"},
      {"intermediate node reached twice",
       {{4, "<< /Type /Pages /Kids [3 0 R] >>"}},
       "Page tree processing",
       "Page tree names one of its nodes twice"},
  };
  // Every row gets a fresh document, so a failed load cannot influence the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    const auto error = ErrorOf([&] { LoadString(document, FivePageTree(c.change)); });
    EXPECT_EQ(error.first, c.function);
    EXPECT_EQ(error.second, c.message);
  }
}

// The pages are the leaves found: /Count is believed nowhere and put right where it is wrong
// or missing, and a node without /Type is taken by what it holds.
TEST(PdfDocumentPagesTest, ThePagesAreTheLeavesFound) {
  // The rows cover a /Count that is too high, one that is missing at the root and too low at node
  // 3, and one that is a string. Node 3 without /Type is an intermediate node because it has
  // /Kids; object 12 without /Type is a page because it has none.
  const std::vector<std::pair<int, std::string>> cases[] = {
      {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 9 >>"}},
      {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"}, {3, "<< /Kids [10 0 R 11 0 R] /Count 1 >>"}},
      {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count (5) >>"}, {12, "<< /Parent 4 0 R >>"}},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.front().second);
    CPdfDocument document;
    ASSERT_EQ(LoadString(document, FivePageTree(change)), LoadResult::kLoaded);
    // Two leaves under node 3 and three under node 4 make five, whatever /Count claimed.
    EXPECT_EQ(document.GetPageCount(), 5);
    EXPECT_NE(document.GetPage(5), nullptr);
    EXPECT_EQ(document.GetPage(6), nullptr);
    CPdfDocument saved;
    ASSERT_EQ(LoadString(saved, SaveToString(document)), LoadResult::kLoaded);
    // Expected /Count per node after saving and loading again: the root must hold the sum of its
    // children, 2 + 3 = 5.
    for (const auto& [number, count] : {std::pair{2, 5}, {3, 2}, {4, 3}}) {
      const auto* node = dynamic_cast<const CPdfDictionary*>(saved.FindObject(number, 0));
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(RenderText(node->Get("Count")), std::to_string(count)) << number;
    }
  }
}

// A page held as a dictionary in /Kids becomes an object of its own that /Kids refers to.
TEST(PdfDocumentPagesTest, KidsHeldDirectlyBecomeObjects) {
  CPdfDocument document;
  // The second kid of node 3 is written inline, so at load it has no object number that a
  // reference could use.
  ASSERT_EQ(LoadString(document, FivePageTree({{3,
                                                "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R "
                                                "<< /Type /Page /Rotate 90 >>] /Count 2 >>"}})),
            LoadResult::kLoaded);
  EXPECT_EQ(document.GetPageCount(), 5);
  EXPECT_EQ(Rotation(document.GetPage(2)), 90);
  // Saving and reloading checks that the object made from the inline page is written out and that
  // the rewritten /Kids still leads to it.
  CPdfDocument saved;
  ASSERT_EQ(LoadString(saved, SaveToString(document)), LoadResult::kLoaded);
  EXPECT_EQ(Rotation(saved.GetPage(2)), 90);
  // The highest number in the file was 14, so the inline page became object 15. It keeps its place
  // after object 10, and with it its page number.
  EXPECT_EQ(RenderText(dynamic_cast<CPdfDictionary*>(saved.FindObject(3, 0))->Get("Kids")),
            "[ 10 0 R 15 0 R]");
}

TEST(PdfDocumentPagesTest, PagesReachedTwiceCountTwiceButSharedSubtreesAreRefused) {
  // A page reached twice through /Kids is two pages, as a search counts leaves.
  CPdfDocument document;
  // Node 3 lists object 10 twice, so the leaves are 10, 10, 12, 13, 14: still five, with pages 1
  // and 2 sharing one dictionary.
  LoadString(document,
             FivePageTree({{3, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 10 0 R] >>"}}));
  EXPECT_EQ(document.GetPage(1), document.GetPage(2));
  EXPECT_EQ(document.GetPageCount(), 5);

  // Forty levels of [k k] would make 2^40 nodes: refused at the first node met again.
  CPdfBuilder builder;
  // Objects 100 to 139 each name the next one twice, and object 140 is the only page. Repeating
  // that page would be allowed; repeating an intermediate node is not.
  builder.Object(1, "<< /Type /Catalog /Pages 100 0 R >>").Object(2, "<< >>");
  for (int level = 100; level < 140; ++level)
    builder.Object(level, "<< /Type /Pages /Kids [" + std::to_string(level + 1) + " 0 R " +
                              std::to_string(level + 1) + " 0 R] /Count 1 >>");
  builder.Object(140, "<< /Type /Page >>").Trailer("/Root 1 0 R /Info 2 0 R");
  CPdfDocument exploding;
  using Error = std::pair<std::string, std::string>;
  // The refusal must come during loading. A walk that followed both references at every level
  // would not finish in reasonable time.
  EXPECT_EQ(ErrorOf([&] { LoadString(exploding, builder.Build()); }),
            Error("Page tree processing", "Page tree names one of its nodes twice"));
}

// A chain of intermediate nodes: `depth` levels above the page.
std::string Chain(int depth) {
  // Node numbers run from 100 upwards and the page is object 100 + depth. A depth of 3 gives nodes
  // 100, 101 and 102 and page 103; a depth of 1 skips the loop and hangs page 101 directly below
  // the root.
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 100 0 R >>").Object(2, "<< >>");
  // Only the root holds /Resources, so a lookup that starts at the page has to climb through every
  // level of the chain.
  builder.Object(100, "<< /Type /Pages /Kids [101 0 R] /Count 1 /Resources << >> >>");
  for (int level = 1; level < depth; ++level)
    builder.Object(100 + level, "<< /Type /Pages /Parent " + std::to_string(99 + level) +
                                    " 0 R /Kids [" + std::to_string(101 + level) +
                                    " 0 R] /Count 1 >>");
  builder.Object(100 + depth, "<< /Type /Page /Parent " + std::to_string(99 + depth) + " 0 R >>")
      .Trailer("/Root 1 0 R /Info 2 0 R");
  return builder.Build();
}

TEST(PdfDocumentPagesTest, DeepTreesNeitherRecurseNorOverflow) {
  CPdfDocument document;
  // Exactly the limit is still accepted; the second half of the test adds one level and expects a
  // refusal.
  LoadString(document, Chain(kMaxPageTreeDepth));
  CPdfDictionary* page = document.GetPage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(document.GetPage(2), nullptr);
  EXPECT_EQ(document.GetPageResources(page),
            dynamic_cast<CPdfDictionary*>(document.FindObject(100, 0))->Get("Resources"))
      << "found at the root, all the way up";

  CPdfDocument deeper;
  using Error = std::pair<std::string, std::string>;
  // The message is built from the constant, so a changed limit does not break the test.
  const std::string limit = std::to_string(kMaxPageTreeDepth);
  EXPECT_EQ(
      ErrorOf([&] { LoadString(deeper, Chain(kMaxPageTreeDepth + 1)); }),
      Error("Page tree processing", "Page tree is deeper than the limit of " + limit + " levels"));
}

TEST(PdfDocumentPagesTest, ResourcesAreInherited) {
  CPdfDocument document;
  // Object 13 is page 4. Its /Resources points at object 5, which only serves as a target with a
  // recognisable number.
  LoadString(document, FivePageTree({{13, "<< /Type /Page /Parent 4 0 R /Resources 5 0 R >>"}}));
  // Loading needs resources for every page; node 3 loses them afterwards.
  dynamic_cast<CPdfDictionary*>(document.FindObject(3, 0))->Set("Parent", CPdfIndirectRef(3, 0));
  // Page 4 has its own (a reference, returned as it is); page 5 inherits from the root.
  auto* own = dynamic_cast<CPdfIndirectRef*>(document.GetPageResources(document.GetPage(4)));
  // The entry comes back unresolved, so a caller must be ready for a reference as well as for a
  // dictionary.
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetObjNum(), 5);
  // Page 5 is object 14. Neither it nor node 4 has /Resources, so the lookup climbs two levels and
  // returns the entry of object 2 itself, not a copy.
  EXPECT_EQ(document.GetPageResources(document.GetPage(5)),
            dynamic_cast<CPdfDictionary*>(document.FindObject(2, 0))->Get("Resources"));
  // Node 3 names itself as its parent and has no resources: the climb stops.
  EXPECT_EQ(document.GetPageResources(document.GetPage(1)), nullptr);
  // A null page is answered with null, so the result of a failed GetPage can be passed straight
  // on.
  EXPECT_EQ(document.GetPageResources(nullptr), nullptr);
}

// One page whose /Contents is `contents` (none when empty).
std::string ContentTree(const std::string& contents) {
  // Offers targets for the different forms of /Contents: streams of 10 and 20 bytes (5 and 6), an
  // array of both (7), an array whose second element leads to a plain dictionary (8), and that
  // dictionary alone (4), which also serves as /Info.
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Resources << >>" +
                     (contents.empty() ? std::string() : " /Contents " + contents) + " >>")
      .Object(4, "<<>>")
      .Stream(5, "", "0123456789")
      .Stream(6, "", "abcdefghijklmnopqrst")
      .Object(7, "[5 0 R 6 0 R]")
      .Object(8, "[5 0 R 4 0 R]")
      .Trailer("/Root 1 0 R /Info 4 0 R");
  return builder.Build();
}

// Reads the content in two calls. The first passes no buffer and only learns the size; the second
// passes that size in and gets back the number of bytes written, to which the string is then cut.
std::string Content(CPdfDocument& document) {
  int size = 0;
  document.GetPageContent(document.GetPage(1), nullptr, size);
  std::string bytes(static_cast<size_t>(size), '\0');
  document.GetPageContent(document.GetPage(1), reinterpret_cast<uint8_t*>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(size));
  return bytes;
}

TEST(PdfDocumentPagesTest, ContentIsJoinedWithTheSizeProtocol) {
  const std::string joined = "0123456789abcdefghijklmnopqrst";
  // The array is tried both directly in the page and behind a reference; the two must behave
  // alike.
  for (const std::string contents : {"[5 0 R 6 0 R]", "7 0 R"}) {
    SCOPED_TRACE(contents);
    CPdfDocument document;
    LoadString(document, ContentTree(contents));
    int size = 0;
    document.GetPageContent(document.GetPage(1), nullptr, size);
    // 10 + 20 bytes, with no separator inserted between the streams.
    EXPECT_EQ(size, 30);
    EXPECT_EQ(Content(document), joined);
    // One byte less than needed raises an error instead of returning truncated content.
    std::string small(29, '\0');
    size = 29;
    const auto error = ErrorOf([&] {
      document.GetPageContent(document.GetPage(1), reinterpret_cast<uint8_t*>(small.data()), size);
    });
    EXPECT_EQ(error.first, "Content extraction");
    EXPECT_EQ(error.second, "Insufficient buffer space");
  }
  CPdfDocument single;
  LoadString(single, ContentTree("6 0 R"));
  EXPECT_EQ(Content(single), "abcdefghijklmnopqrst");
}

TEST(PdfDocumentPagesTest, ContentErrors) {
  struct Case {
    std::string contents;
    const char* message;
  };
  // The failing element comes second in the first two rows: a bare number where a reference must
  // stand, then a reference that leads to no stream. In the last two rows /Contents itself is
  // neither stream nor array.
  const Case cases[] = {
      {"[5 0 R 6]", "Indirect reference expected"},
      {"8 0 R", "Content stream is missing"},
      {"4 0 R", "Content stream is missing"},
      {"(text)", "Content stream is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    CPdfDocument document;
    LoadString(document, ContentTree(c.contents));
    // No buffer is given, so these errors already appear when asking for the size; a caller meets
    // them before allocating anything.
    int size = 0;
    const auto error =
        ErrorOf([&] { document.GetPageContent(document.GetPage(1), nullptr, size); });
    EXPECT_EQ(error.first, "Content extraction");
    EXPECT_EQ(error.second, c.message);
  }
}

TEST(PdfDocumentPagesTest, SetPageContentKeepsTheFirstStreamOfAnArray) {
  CPdfDocument document;
  LoadString(document, ContentTree("[5 0 R 6 0 R]"));
  CPdfDictionary* page = document.GetPage(1);
  const std::string bytes = "BT (new) Tj ET";
  document.SetPageContent(page, Bytes(bytes), Length(bytes), false);
  // The array is gone from the page and only its first stream remains in use. Stream 6 still
  // exists with its old 20 bytes but is no longer part of this page's content.
  EXPECT_EQ(RenderText(page->Get("Contents")), "5 0 R");
  auto* five = dynamic_cast<CPdfStream*>(document.FindObject(5, 0));
  auto* six = dynamic_cast<CPdfStream*>(document.FindObject(6, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(five->GetData()), five->GetLength()), bytes);
  EXPECT_FALSE(five->IsCompressed());
  // /Length must follow the new data, here the 14 characters of the replacement text.
  EXPECT_EQ(RenderText(five->GetDictionary().Get("Length")), "14");
  EXPECT_EQ(six->GetLength(), 20);
  EXPECT_EQ(Content(document), bytes);

  // The last argument chooses compression. The pointer fetched earlier is used again, which relies
  // on the stream object being rewritten in place and not replaced.
  document.SetPageContent(page, Bytes("xy"), 2, true);
  EXPECT_TRUE(five->IsCompressed());
}

TEST(PdfDocumentPagesTest, SetPageContentGivesAPageWithoutContentAStreamOfItsOwn) {
  // No /Contents, an empty array, or a reference to one: the page had nothing to show, and
  // what is written becomes all it shows.
  for (const char* contents : {"", "[]", "9 0 R"}) {
    SCOPED_TRACE(contents);
    const std::string file = ContentTree(contents);
    CPdfDocument document;
    // ContentTree has no object 9, so an update section appended to the file supplies the empty
    // array. The other two rows simply leave it unreferenced.
    LoadString(document, CPdfBuilder("").Object(9, "[]").BuildUpdate(file));
    // Taken before the call, because the new stream is expected to get the next free number.
    const int before = document.GetMaxObjectNumber();
    CPdfDictionary* page = document.GetPage(1);
    const std::string bytes = "BT (new) Tj ET";
    document.SetPageContent(page, Bytes(bytes), Length(bytes), false);
    EXPECT_EQ(RenderText(page->Get("Contents")), std::to_string(before + 1) + " 0 R");
    EXPECT_EQ(Content(document), bytes);
    CPdfDocument reloaded;
    LoadString(reloaded, SaveToString(document));
    EXPECT_EQ(Content(reloaded), bytes) << "the new stream is saved with its /Length";
  }
}

TEST(PdfDocumentPagesTest, SetPageContentFollowsAReferenceToAnArrayOfStreams) {
  CPdfDocument document;
  LoadString(document, ContentTree("7 0 R"));
  CPdfDictionary* page = document.GetPage(1);
  document.SetPageContent(page, Bytes("xy"), 2, false);
  // The page's entry changes from 7 0 R to the first stream of that array, just as it does for an
  // array held directly.
  EXPECT_EQ(RenderText(page->Get("Contents")), "5 0 R");
  EXPECT_EQ(Content(document), "xy");
}

TEST(PdfDocumentPagesTest, SetPageContentErrors) {
  struct Case {
    std::string contents;
    const char* message;
  };
  // In the second row the reference is well formed but leads to a dictionary; in the third
  // /Contents is a plain string. Neither offers a stream to write into.
  const Case cases[] = {
      {"[6]", "Indirect erference expected"},  // the first element is no reference
      {"[4 0 R]", "Page content is missing"},
      {"(x)", "Page content is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    CPdfDocument document;
    LoadString(document, ContentTree(c.contents));
    const auto error =
        ErrorOf([&] { document.SetPageContent(document.GetPage(1), Bytes("x"), 1, false); });
    EXPECT_EQ(error.first, "Content replacement");
    EXPECT_EQ(error.second, c.message);
  }
}

}  // namespace
}  // namespace pdf::testing
