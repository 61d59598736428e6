#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CPdfDocument;
using pdf::CPdfReplacementRequest;
using pdf::CPdfSearchRequest;
using pdf::CPdfSearchResultList;

template <typename Result>
CPdfReplacementRequest Make(int type, int page, const std::vector<int32_t>& ids,
                            std::u16string value, std::u16string replacement,
                            std::u16string start = u"", std::u16string end = u"",
                            pdf::HyperlinkSource source = pdf::HyperlinkSource::kOutline) {
  Result result;
  if constexpr (std::is_same_v<Result, pdf::CActionHyperlink>) result.SetSource(source);
  result.SetType(type);
  result.SetPage(page);
  result.SetIds(ids);
  result.SetValue(value);
  result.SetStartBracket(start);
  result.SetEndBracket(end);
  CPdfReplacementRequest request(result);
  request.SetReplacement(replacement);
  return request;
}
CPdfReplacementRequest Typed(int type, int page, const std::vector<int32_t>& ids,
                             std::u16string value, std::u16string replacement) {
  return Make<pdf::CPlainTextHyperlink>(type, page, ids, value, replacement);
}
CPdfReplacementRequest Linked(int type, int page, const std::vector<int32_t>& ids,
                              std::u16string value, std::u16string replacement,
                              std::u16string start = u"", std::u16string end = u"") {
  return Make<pdf::CAnnotatedHyperlink>(type, page, ids, value, replacement, start, end);
}

// Every value the application's search finds.
std::vector<std::u16string> Values(pdf::CHyperlinkDocument& document) {
  CPdfSearchResultList results;
  // Empty brackets ask for whole addresses, page 0 for all pages and type 2 for hyperlinks only.
  document.Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  std::vector<std::u16string> values;
  for (const auto& r : results)
    values.push_back(r->GetValue());
  return values;
}

// Used for the input and for the expected content after a replacement, so a comparison of the two
// covers the operators around the text as well as its codes.
std::string ShiftedPage(const std::string& text) {
  return "BT /F1 12 Tf 72 700 Td " + ShiftedString(text) + " Tj ET";
}

// Makes one page per text, all sharing the font in object 30 and its map in object 31; tests
// adding objects of their own must keep off these two numbers.
CPdfBuilder ShiftedDocument(const std::vector<std::string>& texts, const std::string& annots = "") {
  std::vector<CPageSpec> pages;
  for (const std::string& text : texts) {
    // The argument is evaluated before the page is added, so pages.empty() holds for the first
    // page alone and just that page gets the annotations.
    pages.push_back(
        {ShiftedPage(text), "<< /Font << /F1 30 0 R >> >>", pages.empty() ? annots : ""});
  }
  CPdfBuilder builder = HyperlinkDocument(pages);
  builder.Object(30, "<< /Type /Font /ToUnicode 31 0 R >>").Stream(31, "", ShiftedCMap());
  return builder;
}

// A single bad request must stop the whole list. Each case pairs it with a valid one, in either
// order, and the saved bytes must stay equal, so applying requests one by one as they are checked
// would fail here.
TEST(CHyperlinkDocumentReplace, InvalidRequestsChangeNothing) {
  const std::string file = ShiftedDocument({"see http://a.example/ ", "www.b.example "}).Build();
  auto ok = Typed(2, 1, {4}, u"http://a.example/", u"http://c.example/");
  struct Case {
    const char* name;
    std::vector<CPdfReplacementRequest> requests;
    const char* message;
  } cases[] = {
      {"type 0", {ok, Typed(0, 1, {4}, u"x", u"y")}, "Invalid request - scope is undefined"},
      {"page 0", {Typed(2, 0, {4}, u"x", u"y"), ok}, "Invalid request - scope is undefined"},
      {"empty replacement",
       {ok, Typed(2, 2, {1}, u"www.b.example", u"")},
       "Invalid request - original or replacement string is undefined"},
      {"empty value",
       {ok, Typed(1, 2, {1}, u"", u"y")},
       "Invalid request - original or replacement string is undefined"},
      {"same ids, type and page",
       {ok, Typed(2, 1, {4}, u"other", u"other")},
       "Invalid request - duplicate IDs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads the file afresh, so a change made by one case cannot hide in the next one's
    // starting bytes.
    auto document = LoadDocument(file);
    const std::string before = SaveToBytes(*document.pdf);
    try {
      document.links->Replace(c.requests);
      ADD_FAILURE() << "no error";
    } catch (const pdf::PdfExcpt& e) {
      EXPECT_EQ(e.GetFunction(), "CPdfDocument::Replace()");
      EXPECT_EQ(e.GetMessage(), c.message);
    }
    EXPECT_EQ(SaveToBytes(*document.pdf), before);
  }
  // The same ids on another page, or with another type, are another value.
  auto document = LoadDocument(file);
  // Page 2 starts with its address, yet the request with position 4 still replaces it, so the
  // position need not be the exact start. The type 1 request looks for text that page 1 does not
  // hold and passes without an error.
  document.links->Replace({ok, Typed(2, 2, {4}, u"www.b.example", u"www.d.example"),
                           Typed(1, 1, {4}, u"http://z", u"q")});
  EXPECT_EQ(Values(*document.links),
            (std::vector<std::u16string>{u"http://c.example/", u"www.d.example"}));
}

// Each request is found where the search found it on the page as loaded, however much longer
// the values before it on the page become; the new values are written in the font's codes.
TEST(CHyperlinkDocumentReplace, TypedAddressesAreRewrittenThroughTheMapWhereTheyWereFound) {
  auto document = LoadDocument(
      ShiftedDocument({"Visit http://shop.example.com/ or www.x.example now "}).Build());
  CPdfSearchResultList results;
  document.links->Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]->GetIds(), std::vector<int32_t>{34});
  std::vector<CPdfReplacementRequest> requests{CPdfReplacementRequest(*results[0]),
                                               CPdfReplacementRequest(*results[1])};
  requests[0].SetReplacement(u"http://mine.example/?aff=123456789012");
  requests[1].SetReplacement(u"www.y.example/z");
  document.links->Replace(requests);
  auto saved = LoadDocument(SaveToBytes(*document.pdf));
  EXPECT_EQ(
      Values(*saved.links),
      (std::vector<std::u16string>{u"http://mine.example/?aff=123456789012", u"www.y.example/z"}));
  std::u16string text;
  saved.links->GetPageContentStream(1).GetPlainText(text);
  EXPECT_EQ(text, u"Visit http://mine.example/?aff=123456789012 or www.y.example/z now ");
}

// Position 0 stands for all occurrences, but the request's page still limits it: the same address
// on page 2 keeps its old value and comes last in the list.
TEST(CHyperlinkDocumentReplace, PositionZeroReplacesEveryOccurrenceOnThePage) {
  auto document = LoadDocument(
      ShiftedDocument({"http://a.example/ and http://a.example/ ", "http://a.example/ "}).Build());
  document.links->Replace({Typed(2, 1, {0}, u"http://a.example/", u"http://b.example/")});
  EXPECT_EQ(Values(*document.links),
            (std::vector<std::u16string>{u"http://b.example/", u"http://b.example/",
                                         u"http://a.example/"}));
}

// The page has no /Contents entry at all. A request that finds nothing there must neither fail nor
// leave an empty stream behind, so the entry has to be absent afterwards too.
TEST(CHyperlinkDocumentReplace, ABlankPageWithoutContentsStaysBlank) {
  std::string file = CPdfBuilder()
                         .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                         .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
                         .Object(3, "<< >>")
                         .Object(4, "<< /Type /Page /Parent 2 0 R /Resources << >> >>")
                         .Trailer("/Root 1 0 R /Info 3 0 R")
                         .Build();
  auto document = LoadDocument(file);
  document.links->Replace({Typed(2, 1, {1}, u"www.a.example", u"www.b.example")});
  EXPECT_EQ(document.pdf->GetPage(1)->Get("Contents"), nullptr);
}

TEST(CHyperlinkDocumentReplace, LinkTargets) {
  std::string file =
      ShiftedDocument({"no text "}, "[20 0 R 21 0 R 22 0 R]")
          .Object(20, LinkAnnotation(0, 700, "(http://a.example/caf%C3%A9%7e+x/?p=1&q=22&)"))
          .Object(21, LinkAnnotation(0, 600, "(http://short.example/)"))
          .Object(22, LinkAnnotation(0, 500, "(http://wide.example/)"))
          .Build();
  auto document = LoadDocument(file);
  document.links->Replace({
      // Bracketed values of one target, placed in its shown text: the replacement stands for
      // brackets and value, and the second request moves by what the first grew. The escapes
      // before them keep their bytes.
      Linked(2, 1, {20, 27}, u"1", u"=333&", u"=", u"&"),
      Linked(2, 1, {20, 31}, u"22", u"=4&", u"=", u"&"),
      // The whole target, whatever the lengths.
      Linked(2, 1, {21}, u"http://short.example/", u"http://a.much.longer.example/path"),
      // What the user typed beyond ASCII is written as UTF-8 with percent-escapes.
      Linked(2, 1, {22}, u"http://wide.example/", u"http://\u4F8B.example/\u00FC"),
      // A hyperlink request of neither kind changes nothing.
      Make<pdf::CPdfSearchResult>(2, 1, {99}, u"http://short.example/", u"x"),
  });
  EXPECT_EQ(Values(*document.links),
            (std::vector<std::u16string>{u"http://a.example/caf\u00E9~+x/?p=333&q=4&",
                                         u"http://a.much.longer.example/path",
                                         u"http://\u4F8B.example/\u00FC"}));
  // Reads the stored bytes, which Values cannot show because it gives decoded text. The casts
  // expect the action and its /URI to be direct objects, as they are in the annotations asked for
  // here.
  const auto uri = [&](int annotation) {
    auto* annot = dynamic_cast<pdf::CPdfDictionary*>(document.pdf->FindObject(annotation, 0));
    auto* action = dynamic_cast<pdf::CPdfDictionary*>(annot->Get("A"));
    return pdf::CUrlTargets::BytesOf(*dynamic_cast<pdf::CPdfString*>(action->Get("URI")));
  };
  // The lower-case %7e and the plus sign survive as written; encoding the whole target anew from
  // its shown text could change both.
  EXPECT_EQ(uri(20), "http://a.example/caf%C3%A9%7e+x/?p=333&q=4&");
  EXPECT_EQ(uri(22), "http://%E4%BE%8B.example/%C3%BC");
}

// Producers share one action, or one /URI string, among the links to one address: a value
// typed for one link changes that link only.
TEST(CHyperlinkDocumentReplace, ASharedTargetChangesForItsOwnLinkOnly) {
  const auto link = [](int y, const std::string& action) {
    return "<< /Type /Annot /Subtype /Link /Rect [0 " + std::to_string(y) + " 100 " +
           std::to_string(y + 12) + "] /A " + action + " >>";
  };
  std::string file = ShiftedDocument({"no text "}, "[20 0 R 21 0 R 22 0 R 23 0 R 24 0 R]")
                         .Object(20, link(700, "40 0 R"))  // one action for 20 and 21
                         .Object(21, link(600, "40 0 R"))
                         .Object(22, link(500, "<< /S /URI /URI 41 0 R >>"))  // one string
                         .Object(23, link(400, "<< /S /URI /URI 41 0 R >>"))  // for 22-24
                         .Object(24, link(300, "42 0 R"))
                         .Object(40, "<< /S /URI /URI (http://a.example/) >>")
                         .Object(41, "(http://b.example/)")
                         .Object(42, "<< /S /URI /URI 41 0 R >>")
                         .Build();
  auto document = LoadDocument(file);
  // Three ways of sharing are covered: link 21 shares its whole action with 20, link 23 has its
  // own action but a shared string, and link 24 has an action object to itself that points to that
  // string. Writing into the shared object would also change link 20 or 22.
  document.links->Replace({Linked(2, 1, {21}, u"http://a.example/", u"http://x.example/"),
                           Linked(2, 1, {23}, u"http://b.example/", u"http://y.example/"),
                           Linked(2, 1, {24}, u"http://b.example/", u"http://z.example/")});
  // A link whose own action now holds its /URI directly is listed among the classic ones.
  const std::vector<std::u16string> expected = {u"http://a.example/", u"http://x.example/",
                                                u"http://y.example/", u"http://z.example/",
                                                u"http://b.example/"};
  // Link 22 was not asked to change, so its /URI is still a reference and it comes last, although
  // it stands higher on the page than 23 and 24.
  EXPECT_EQ(Values(*document.links), expected);
  // Saving and loading again shows that the separated targets are written to the file and not just
  // held in memory.
  auto reloaded = LoadDocument(SaveToBytes(*document.pdf));
  EXPECT_EQ(Values(*reloaded.links), expected);
}

CPdfReplacementRequest Action(pdf::HyperlinkSource source, int page,
                              const std::vector<int32_t>& ids, std::u16string value,
                              std::u16string replacement, std::u16string start = u"",
                              std::u16string end = u"") {
  return Make<pdf::CActionHyperlink>(2, page, ids, value, replacement, start, end, source);
}

// A bookmark, a form field, the document and a page each get their new value in a target of
// their own: an action a link shares, a /URI string a page's action shares, an action in a
// /Next array behind another stay as they were for what else runs them. A value found
// outside every page has page 0; a link annotation's has none.
TEST(CHyperlinkDocumentReplace, ActionsChangeForTheirOwnHolderOnly) {
  using pdf::HyperlinkSource;
  CPdfBuilder builder;
  builder
      .Object(1,
              "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /OpenAction << /S /URI "
              "/URI (http://open.example/?a=1&b=22&) >> >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(4,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [20 0 R 21 0 R] "
              "/AA << /O << /S /URI /URI 41 0 R >> >> >>")
      .Object(10, "<< /Type /Outlines /First 11 0 R /Last 12 0 R >>")
      .Object(11, "<< /Title (shared) /Parent 10 0 R /Next 12 0 R /A 40 0 R >>")
      .Object(12,
              "<< /Title (chain) /Parent 10 0 R /A << /S /JavaScript /JS (x) /Next [42 0 R "
              "43 0 R] >> >>")
      .Object(20, "<< /Subtype /Link /Rect [0 700 9 709] /A 40 0 R >>")
      .Object(21, "<< /Subtype /Widget /Rect [0 0 9 9] /A << /S /URI /URI 41 0 R >> >>")
      .Object(40, "<< /S /URI /URI (http://shared-action.example/) >>")
      .Object(41, "(http://shared-string.example/)")
      .Object(42, "<< /S /URI /URI (http://first-in-chain.example/) >>")
      .Object(43, "<< /S /URI /URI (http://second-in-chain.example/) >>")
      .Trailer("/Root 1 0 R");
  const std::string file = builder.Build();
  const std::vector<std::u16string> before = {
      u"http://shared-action.example/",  u"http://shared-action.example/",
      u"http://first-in-chain.example/", u"http://second-in-chain.example/",
      u"http://shared-string.example/",  u"http://open.example/?a=1&b=22&",
      u"http://shared-string.example/"};
  {
    auto unchanged = LoadDocument(file);
    ASSERT_EQ(Values(*unchanged.links), before);
  }
  auto document = LoadDocument(file);
  EXPECT_THROW(document.links->Replace(
                   {Linked(2, 0, {20}, u"http://shared-action.example/", u"http://x.example/")}),
               pdf::PdfExcpt);
  document.links->Replace({
      Action(HyperlinkSource::kOutline, 0, {11, 0}, u"http://shared-action.example/",
             u"http://bookmark.example/"),
      Action(HyperlinkSource::kOutline, 0, {12, 1}, u"http://second-in-chain.example/",
             u"http://chained.example/"),
      Action(HyperlinkSource::kWidget, 1, {21, 0}, u"http://shared-string.example/",
             u"http://button.example/"),
      // Two values between brackets of one target: the second moves by what the first grew.
      Action(HyperlinkSource::kDocument, 0, {1, 0, 22}, u"1", u"=111&", u"=", u"&"),
      Action(HyperlinkSource::kDocument, 0, {1, 0, 26}, u"22", u"=2&", u"=", u"&"),
  });
  const std::vector<std::u16string> after = {
      u"http://shared-action.example/",  u"http://bookmark.example/",
      u"http://first-in-chain.example/", u"http://chained.example/",
      u"http://button.example/",         u"http://open.example/?a=111&b=2&",
      u"http://shared-string.example/"};
  EXPECT_EQ(Values(*document.links), after);
  auto reloaded = LoadDocument(SaveToBytes(*document.pdf));
  EXPECT_EQ(Values(*reloaded.links), after);
  // The shared objects themselves are as they were.
  EXPECT_EQ(
      pdf::CUrlTargets::BytesOf(*dynamic_cast<pdf::CPdfString*>(reloaded.pdf->FindObject(41, 0))),
      "http://shared-string.example/");
}

// A typed address and a link annotation of one page may have equal ids (a position and an
// object number): they are two requests, not one twice.
TEST(CHyperlinkDocumentReplace, EqualIdsOfDifferentKindsAreNoDuplicates) {
  std::string file = ShiftedDocument({"see the shop now at http://a.example/ "}, "[20 0 R]")
                         .Object(20, LinkAnnotation(0, 700, "(http://link.example/)"))
                         .Build();
  auto document = LoadDocument(file);
  document.links->Replace({Typed(2, 1, {20}, u"http://a.example/", u"http://typed.example/"),
                           Linked(2, 1, {20}, u"http://link.example/", u"http://new.example/")});
  EXPECT_EQ(Values(*document.links),
            (std::vector<std::u16string>{u"http://new.example/", u"http://typed.example/"}));
}

TEST(CHyperlinkDocumentReplace, ProgressAndCancellation) {
  std::string file = ShiftedDocument({"http://a.example/ ", "http://b.example/ "}, "[20 0 R]")
                         .Object(20, LinkAnnotation(0, 700, "(http://c.example/)"))
                         .Build();
  std::vector<CPdfReplacementRequest> requests = {
      Typed(2, 1, {1}, u"http://a.example/", u"http://x.example/"),
      Linked(2, 1, {20}, u"http://c.example/", u"http://y.example/")};
  using Reports = std::vector<std::pair<std::string, int>>;
  const std::string text = "Applying replacements in text streams";
  const std::string links = "Applying replacements in link annotations";
  {
    auto document = LoadDocument(file);
    CRecordingCallback callback;
    document.pdf->SetCallback(&callback);
    document.links->Replace(requests);
    // The text phase runs up to 66 and the link phase from there to 99, so a progress display
    // never moves backwards.
    EXPECT_EQ(callback.reports,
              (Reports{{text, 0}, {text, 16}, {text, 33}, {text, 66}, {links, 90}, {links, 99}}));
    EXPECT_EQ(Values(*document.links),
              (std::vector<std::u16string>{u"http://y.example/", u"http://x.example/",
                                           u"http://b.example/"}));
  }
  // Refused during the text phase: no page changes, no link changes.
  auto document = LoadDocument(file);
  const std::string before = SaveToBytes(*document.pdf);
  // The argument is the index, counted from 0, of the report to refuse. Index 2 is the text report
  // at 33, and it is still recorded, which makes three reports. Replace returns normally instead
  // of throwing.
  CRecordingCallback refuse(2);
  document.pdf->SetCallback(&refuse);
  document.links->Replace(requests);
  EXPECT_EQ(refuse.reports.size(), 3u);
  // The recorder is detached before saving, so it takes no part in producing the bytes that are
  // compared.
  document.pdf->SetCallback(nullptr);
  EXPECT_EQ(SaveToBytes(*document.pdf), before);
}

}  // namespace
}  // namespace ostrel::test
