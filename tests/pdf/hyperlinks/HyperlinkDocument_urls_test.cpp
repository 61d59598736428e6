/*
 * Follows percent-encoded link targets through search, replacement, saving and encryption. Each
 * test loads a small document built in memory and looks at its targets in two ways: as the decoded
 * values a search returns, and as the bytes the URI strings hold. The bytes are read from the
 * object tree without the hyperlink layer, so a target written back in decoded form shows up
 * there. Replacement requests are made from search results, so a search comes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/document/PdfPermissions.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CPdfDocument;
using pdf::CPdfReplacementRequest;
using pdf::CPdfSearchRequest;
using pdf::CPdfSearchResultList;

// The bytes of the URI of the link annotation with this object number, as the object holds
// them.
std::string RawTarget(CPdfDocument& document, int annotation) {
  // A step that finds nothing returns words instead of a target, so a failed comparison tells
  // where the path to the URI ended.
  auto* annot = dynamic_cast<pdf::CPdfDictionary*>(document.FindObject(annotation, 0));
  if (annot == nullptr) return "no annotation";
  auto* action = dynamic_cast<pdf::CPdfDictionary*>(annot->Get("A"));
  if (action == nullptr) {
    // Annotations 20 to 23 hold their action directly, while 24 and 25 refer to object 26, so both
    // forms must be followed.
    auto* ref = dynamic_cast<pdf::CPdfIndirectRef*>(annot->Get("A"));
    action = ref ? dynamic_cast<pdf::CPdfDictionary*>(document.ResolveReference(*ref)) : nullptr;
  }
  auto* uri = action ? dynamic_cast<pdf::CPdfString*>(action->Get("URI")) : nullptr;
  if (uri == nullptr) return "no target";
  // Decoding a copy leaves the document's own string as it is.
  pdf::CPdfString copy(*uri);
  copy.Decode();
  return std::string(reinterpret_cast<const char*>(copy.GetData()), copy.GetLength());
}

// Entry i becomes the target of object 20 + i. A search returns the third with its %00 still
// encoded, whereas %2F, %20 and %41 become a slash, a space and an A.
const char* const kTargets[] = {
    "http://redirect.example/?url=http%3A%2F%2Fshop%2F%3Fa%3D1%26b%3D2",
    "http://a.example/with%20space",
    "http://z.example/%00cut",
    "http://replace.example/%41",
};

std::string TargetsDocument() {
  CPdfBuilder builder =
      HyperlinkDocument({{"", "<< >>", "[20 0 R 21 0 R 22 0 R 23 0 R 24 0 R 25 0 R]"}});
  for (int i = 0; i < 4; ++i) {
    builder.Object(20 + i, LinkAnnotation(0, 700 - 10 * i, "(" + std::string(kTargets[i]) + ")"));
  }
  // Two annotations sharing one action: its target is decoded once, not twice.
  builder.Object(24, "<< /Subtype /Link /Rect [0 100 1 1] /A 26 0 R >>");
  builder.Object(25, "<< /Subtype /Link /Rect [0 90 1 1] /A 26 0 R >>");
  // %25 stands for the percent sign, so one decoding gives %41 and a second would give A.
  builder.Object(26, "<< /S /URI /URI (http://twice.example/%2541) >>");
  return builder.Build();
}

std::vector<std::u16string> Values(const CPdfSearchResultList& results) {
  std::vector<std::u16string> values;
  for (const auto& r : results)
    values.push_back(r->GetValue());
  return values;
}

TEST(CHyperlinkDocumentDecodeUrlTargets, SearchSeesDecodedTargetsAndSavingKeepsTheLoadedBytes) {
  auto document = LoadDocument(TargetsDocument());
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  EXPECT_EQ(Values(results),
            (std::vector<std::u16string>{u"http://redirect.example/?url=http://shop/?a=1&b=2",
                                         u"http://a.example/with space", u"http://z.example/%00cut",
                                         u"http://replace.example/A", u"http://twice.example/%41",
                                         u"http://twice.example/%41"}));
  // Replace one target; the others are saved as they were loaded.
  CPdfReplacementRequest request(*results[3]);
  // The %7E must reach the file as written, not as a tilde.
  request.SetReplacement(u"http://new.example/%7E");
  document.links->Replace({request});
  auto saved = LoadDocument(SaveToBytes(*document.pdf));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(RawTarget(*saved.pdf, 20 + i), kTargets[i]);
  EXPECT_EQ(RawTarget(*saved.pdf, 23), "http://new.example/%7E");
  EXPECT_EQ(RawTarget(*saved.pdf, 24), "http://twice.example/%2541");
}

TEST(CHyperlinkDocumentDecodeUrlTargets, AReplacementThatMatchesNothingLeavesTheTargetAlone) {
  auto document = LoadDocument(TargetsDocument());
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  std::vector<CPdfReplacementRequest> requests;
  for (int i = 0; i < 3; ++i) {
    requests.emplace_back(*results[i]);
    // The request still comes from a real link but asks for text its target lacks. Writing the
    // decoded target back anyway would turn %20 into a space and fail the check below.
    requests.back().SetValue(u"not in the target");
    requests.back().SetReplacement(u"x");
  }
  document.links->Replace(requests);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(RawTarget(*document.pdf, 20 + i), kTargets[i]);
}

TEST(CHyperlinkDocumentDecodeUrlTargets, ReencryptedTargetsDecryptToTheLoadedBytes) {
  auto document = LoadDocument(TargetsDocument());
  // The strings are encrypted after the search layer was set up over them; a target left decoded
  // there would come back without its escapes.
  pdf::EncryptWithRandomOwnerPassword(*document.pdf, "user", 128, pdf::PdfPermissions());
  std::string file = SaveToBytes(*document.pdf);
  CPdfDocument reloaded;
  ASSERT_EQ(pdf::LoadWithPassword(reloaded, Bytes(file), Length(file), "user", true),
            pdf::LoadResult::kLoaded);
  ASSERT_GT(reloaded.GetMaxObjectNumber(), 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(RawTarget(reloaded, 20 + i), kTargets[i]);
}

}  // namespace
}  // namespace ostrel::test
