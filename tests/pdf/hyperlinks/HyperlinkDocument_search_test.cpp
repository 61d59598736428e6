#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

using pdf::CAnnotatedHyperlink;
using pdf::CPdfSearchRequest;
using pdf::CPdfSearchResultList;
using pdf::CPlainTextHyperlink;

// One line per result: kind, page, ids, value (x and y for annotations).
std::vector<std::string> Describe(const CPdfSearchResultList& results) {
  std::vector<std::string> lines;
  for (const auto& r : results) {
    std::string line;
    if (auto* a = dynamic_cast<const CAnnotatedHyperlink*>(r.get())) {
      line = "link@" + std::to_string(a->GetX()) + "," + std::to_string(a->GetY());
    } else if (dynamic_cast<const CPlainTextHyperlink*>(r.get()) != nullptr) {
      line = "text";
    } else if (auto* action = dynamic_cast<const pdf::CActionHyperlink*>(r.get())) {
      line = std::string(pdf::SourceName(action->GetSource()));
    } else {
      line = "found";
    }
    line += " t" + std::to_string(r->GetType()) + " p" + std::to_string(r->GetPage()) + " [";
    for (size_t i = 0; i < r->GetIds().size(); ++i) {
      line += (i ? "," : "") + std::to_string(r->GetIds()[i]);
    }
    line += "] " + std::string(r->GetValue().begin(), r->GetValue().end());
    lines.push_back(line);
  }
  return lines;
}

// Type 0 searches text and hyperlinks, 1 text between brackets, 2 hyperlinks; page 0 means all
// pages.
CPdfSearchRequest Request(int type, int page = 0, std::string start = "", std::string end = "") {
  CPdfSearchRequest r;
  r.requestType = type;
  r.page = page;
  r.startBracket = std::move(start);
  r.endBracket = std::move(end);
  return r;
}

// Loads a new document for each call, so nothing cached by an earlier search can affect the next.
// Errors pass through to the caller, while a refused report ends the search normally and what was
// found until then is described.
std::vector<std::string> Search(const std::string& file, std::vector<CPdfSearchRequest> requests,
                                CRecordingCallback* callback = nullptr) {
  auto document = LoadDocument(file);
  document.pdf->SetCallback(callback);
  CPdfSearchResultList results;
  document.links->Search(results, requests);
  return Describe(results);
}

using Lines = std::vector<std::string>;
using Reports = std::vector<std::pair<std::string, int>>;

TEST(CHyperlinkDocumentSearch, NothingFoundReportsOnlyTheStartAndThePhaseEnds) {
  std::string file = HyperlinkDocument({{"BT (no addresses here ) Tj ET"}}).Build();
  CRecordingCallback callback;
  EXPECT_EQ(Search(file, {Request(2)}, &callback), Lines{});
  // The text phase reports its start and end even though type 2 asks for hyperlinks only. With
  // nothing found there are five reports, and each phase closes at its own third: 33, 66 and 99.
  EXPECT_EQ(callback.reports, (Reports{{"Searching in text streams", 0},
                                       {"Searching in text streams", 33},
                                       {"Searching in link annotations", 66},
                                       {"Searching in link annotations", 66},
                                       {"Searching in plain-text hyperlinks", 99}}));
  // An empty request list searches nothing and reports nothing.
  CRecordingCallback silent;
  EXPECT_EQ(Search(file, {}, &silent), Lines{});
  EXPECT_TRUE(silent.reports.empty());
}

// The typed address equals the link's target and both are kept: they are separate places to
// change. The position 6 counts the characters of "Visit " after mapping through the font, not the
// codes in the stream.
TEST(CHyperlinkDocumentSearch, LinkAnnotationsComeBeforeTypedAddresses) {
  std::string content =
      "BT /F1 12 Tf " + ShiftedString("Visit http://shop.example.com/ now ") + " Tj ET";
  std::string file = HyperlinkDocument({{content, "<< /Font << /F1 30 0 R >> >>", "[20 0 R]"}})
                         .Object(20, LinkAnnotation(72, 700, "(http://shop.example.com/)"))
                         .Object(30, "<< /Type /Font /ToUnicode 31 0 R >>")
                         .Stream(31, "", ShiftedCMap())
                         .Build();
  EXPECT_EQ(Search(file, {Request(2)}), (Lines{"link@72,700 t2 p1 [20] http://shop.example.com/",
                                               "text t2 p1 [6] http://shop.example.com/"}));
}

// Direct annotations, /URI by reference, https:// addresses and the last word of a page are
// found after every result of the classic order, which keeps its indices.
TEST(CHyperlinkDocumentSearch, WhatTheClassicOrderLeavesOutComesAfterIt) {
  // A direct annotation has no object number to serve as its id. It stands second in Annots, and
  // the expected id is -2.
  const std::string direct = LinkAnnotation(10, 500, "(http://direct.example/)");
  CPdfBuilder builder = HyperlinkDocument(
      {{"BT (Go https://secure.example/a or http://plain.example/ or www.last.example) Tj ET",
        "<< >>", "[20 0 R " + direct + " 21 0 R]"},
       {"BT (https://alone.example/) Tj ET", "<< >>", "[22 0 R]"}});
  const std::string file =
      builder.Object(20, LinkAnnotation(72, 700, "(http://classic.example/)"))
          .Object(21, "<< /Subtype /Link /Rect [10 600 20 20] /A << /S /URI /URI 30 0 R >> >>")
          .Object(22, LinkAnnotation(5, 5, "(http://second.example/)"))
          .Object(30, "(http://by-reference.example/)")
          .Build();
  auto document = LoadDocument(file);
  CPdfSearchResultList results;
  // The return value counts the classic results alone, 3 of the 8 in the list, so a caller can
  // tell where the later ones begin. Among those, links again precede typed addresses, and an
  // address at the very start of a page has position 1, not 0.
  EXPECT_EQ(document.links->Search(results, {Request(2)}), 3u) << "the classic results";
  EXPECT_EQ(
      Describe(results),
      (Lines{"link@72,700 t2 p1 [20] http://classic.example/",
             "link@5,5 t2 p2 [22] http://second.example/", "text t2 p1 [31] http://plain.example/",
             // the classic order ends here
             "link@10,600 t2 p1 [21] http://by-reference.example/",
             "link@10,500 t2 p1 [-2] http://direct.example/",
             "text t2 p1 [3] https://secure.example/a", "text t2 p1 [56] www.last.example",
             "text t2 p2 [1] https://alone.example/"}));
}

// What earlier versions never listed comes last, each group after the one before, so that a
// mask made by any of them still fits: mail addresses typed without mailto: (found where no
// address holds them), then the URI actions of bookmarks, form fields, the document and the
// pages (ActionTargets_test tells which).
TEST(CHyperlinkDocumentSearch, MailAddressesAndActionsComeAfterEveryEarlierGroup) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /OpenAction 12 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(4,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
              "/Annots [20 0 R 21 0 R] >>")
      .Stream(5, "",
              "BT /F1 12 Tf 72 700 Td (Mail:desk@help.example.org. or mailto:me@x.example or "
              "www@plain.example ) Tj 0 -14 Td [(see)-500(www.glued.example/a)] TJ ET")
      .Object(10, "<< /Type /Outlines /First 11 0 R /Last 11 0 R >>")
      .Object(
          11,
          "<< /Title (Shop) /Parent 10 0 R /A << /S /URI /URI (http://b.example/?id=7&x=1) >> >>")
      .Object(12, "<< /S /URI /URI (http://open.example/?id=12&y) >>")
      .Object(20, LinkAnnotation(72, 700, "(http://link.example/?id=3&)"))
      .Object(21,
              "<< /Subtype /Widget /Rect [0 0 9 9] /AA << /U << /S /URI /URI "
              "(http://widget.example/) >> >> >>")
      .Trailer("/Root 1 0 R");
  auto document = LoadDocument(builder.Build());
  CPdfSearchResultList results;
  EXPECT_EQ(document.links->Search(results, {Request(2)}), 3u);
  EXPECT_EQ(Describe(results),
            (Lines{"link@72,700 t2 p1 [20] http://link.example/?id=3&",
                   "text t2 p1 [31] mailto:me@x.example", "text t2 p1 [54] www@plain.example",
                   // the classic order ends here; what the layout parts comes next
                   "text t2 p1 [75] www.glued.example/a",
                   // what earlier versions listed ends here (none that only the reader's
                   // rules find)
                   "text t2 p1 [5] desk@help.example.org",
                   "outline t2 p0 [11,0] http://b.example/?id=7&x=1",
                   "widget t2 p1 [21,0] http://widget.example/",
                   "document t2 p0 [1,0] http://open.example/?id=12&y"}));
  EXPECT_EQ(document.links->GetEarlierResultCounts(), (std::vector<size_t>{3, 4, 4}));
  // With brackets, the values between them, placed in the target as for link annotations.
  CPdfSearchResultList bracketed;
  document.links->Search(bracketed, {Request(2, 0, "id=", "&")});
  EXPECT_EQ(Describe(bracketed), (Lines{"link@72,700 t2 p1 [20,21] 3", "outline t2 p0 [11,0,18] 7",
                                        "document t2 p0 [1,0,21] 12"}));
  // A request for one page finds that page's actions only.
  CPdfSearchResultList one;
  document.links->Search(one, {Request(2, 1)});
  EXPECT_EQ(Describe(one).back(), "widget t2 p1 [21,0] http://widget.example/");
}

// Words that only the layout parts, as pdfTeX sets them (no spaces: gaps in TJ, new lines),
// come after the other results; one that overlaps an address found otherwise is left out,
// and so is a bare "http://" that a gap cut off.
TEST(CHyperlinkDocumentSearch, WordsPartedOnlyByTheLayoutComeLast) {
  // In a TJ array a negative number widens the space before the next string. The steps of 27, -27
  // and 1 are kerning within a word and must not split the address, while -326 and -435 are wide
  // enough to part words.
  const std::string content =
      "BT /F1 12 Tf 72 720 Td (see http://classic.example/ x ) Tj 0 -14 Td "
      "[(T)27(yp)-27(ed:)-435(h)27(ttp://www.examp)1(le.org/t)27(yp)-27(ed?id=42)-326(and)] TJ "
      "0 -14 Td [(Cut:)-435(http://)-326(in)-326(two)] TJ "
      "0 -14 Td [(Last:)-435(www.last.example.com/end)] TJ ET";
  const std::string file = HyperlinkDocument({{content}}).Build();
  auto document = LoadDocument(file);
  CPdfSearchResultList results;
  EXPECT_EQ(document.links->Search(results, {Request(2)}), 1u);
  EXPECT_EQ(Describe(results), (Lines{"text t2 p1 [4] http://classic.example/",
                                      "text t2 p1 [36] http://www.example.org/typed?id=42",
                                      "text t2 p1 [94] www.last.example.com/end"}));

  // The replaced address reads back where it stood; the rest of the line is kept.
  pdf::CPdfReplacementRequest request(*results[1]);
  request.SetReplacement(u"https://Shop.example-partner.com/?ref=QZ_9k&id=42");
  document.links->Replace({request});
  auto reloaded = LoadDocument(SaveToBytes(*document.pdf));
  CPdfSearchResultList after;
  reloaded.links->Search(after, {Request(2)});
  // The new address has 49 characters against 34, so the one after it moves by 15, from 94 to 109.
  // The replaced address keeps its position 36.
  EXPECT_EQ(Describe(after),
            (Lines{"text t2 p1 [4] http://classic.example/",
                   "text t2 p1 [36] https://Shop.example-partner.com/?ref=QZ_9k&id=42",
                   "text t2 p1 [109] www.last.example.com/end"}));
}

// Page order comes first, then the larger y, then the smaller x. Page 2 gives its Annots as a
// reference to an array, which must be followed just like an array written in place.
TEST(CHyperlinkDocumentSearch, AnnotationsOfAPageReadTopDownThenLeftToRight) {
  std::string file =
      HyperlinkDocument(
          {{"", "<< >>", "[20 0 R 21 0 R << /Subtype /Link >> 22 0 R 23 0 R 24 0 R 25 0 R 26 0 R]"},
           {"", "<< >>", "27 0 R"}})
          .Object(20, LinkAnnotation(50, 100, "(http://low.example/)"))
          .Object(21, LinkAnnotation(300, 700, "(http://right.example/)"))
          .Object(22, "<< /Subtype /Text /Rect [0 0 1 1] /A << /URI (http://note.example/) >> >>")
          .Object(23, LinkAnnotation(72, 700, "<687474703a2f2f6c6566742e6578616d706c652f>"))
          .Object(24, "<< /Subtype /Link /Rect [1] /A 28 0 R >>")  // no usable Rect
          .Object(25, LinkAnnotation(0, 800, "()"))                // empty target
          .Object(26, "<< /Subtype /Link /Rect [0 900 1 1] >>")    // no action
          .Object(27, "[29 0 R]")
          .Object(28, "<< /S /URI /URI (http://norect.example/) >>")
          .Object(29, LinkAnnotation(-3, 12, "(http://second.example/%41%42+x)"))
          .Build();
  // The note, the two links without an action and the one with an empty target are left out. An
  // unusable Rect does not drop a link: it counts as 0,0 and so sorts to the bottom. In the last
  // target %41%42 is decoded to AB, while the plus sign stays a plus.
  EXPECT_EQ(Search(file, {Request(2)}),
            (Lines{"link@72,700 t2 p1 [23] http://left.example/",
                   "link@300,700 t2 p1 [21] http://right.example/",
                   "link@50,100 t2 p1 [20] http://low.example/",
                   "link@0,0 t2 p1 [24] http://norect.example/",
                   "link@-3,12 t2 p2 [29] http://second.example/AB+x"}));
}

TEST(CHyperlinkDocumentSearch, BracketedValuesAndDuplicateRemoval) {
  std::string file = HyperlinkDocument({{"BT (Go http://a.example/?id=7&x=1 now ) Tj ET", "<< >>",
                                         "[20 0 R 21 0 R]"}})
                         .Object(20, LinkAnnotation(0, 700, "(http://b.example/?id=123&x=1)"))
                         .Object(21, LinkAnnotation(0, 600, "(http://c.example/?id=&x=1)"))
                         .Build();
  // The text result of the typed address is removed: the typed-address result has its value
  // and position.
  EXPECT_EQ(
      Search(file, {Request(0, 0, "id=", "&")}),
      (Lines{"link@0,700 t2 p1 [20,18] 123", "link@0,600 t2 p1 [21,18] ", "text t2 p1 [21] 7"}));
  // A type 1 search treats the address as ordinary text, so the kind is "found". The position is
  // that of the start bracket, here 0 because "Go " opens the page.
  EXPECT_EQ(Search(file, {Request(1, 1, "Go ", " now")}),
            (Lines{"found t1 p1 [0] http://a.example/?id=7&x=1"}));
}

// A text search needs both brackets from the outset. A hyperlink search complains about a single
// bracket only once there is a link or a typed address to apply it to, which is why the same kind
// of request passes on the empty page.
TEST(CHyperlinkDocumentSearch, InvalidRequests) {
  std::string empty = HyperlinkDocument({{""}}).Build();
  std::string linked = HyperlinkDocument({{"", "<< >>", "[20 0 R]"}})
                           .Object(20, LinkAnnotation(0, 0, "(http://a.example/)"))
                           .Build();
  std::string typed = HyperlinkDocument({{"BT (www.example.com ) Tj ET"}}).Build();
  // A null message marks a request that must succeed.
  struct Case {
    const char* name;
    std::string file;
    CPdfSearchRequest request;
    const char* message;
  } cases[] = {
      {"text search without end bracket", empty, Request(1, 0, "a", ""),
       "Invalid text search request - one of brackets is missing"},
      {"text search of everything without brackets", empty, Request(0),
       "Invalid text search request - one of brackets is missing"},
      {"text search beyond the last page", empty, Request(1, 2, "a", "b"),
       "Invalid text search request - invalid page number"},
      {"hyperlink search on a negative page", empty, Request(2, -1),
       "Invalid hyperlink search request - invalid page number"},
      {"one bracket and a link", linked, Request(2, 0, "id=", ""),
       "Invalid hyperlink search request - one of brackets is missing"},
      {"one bracket and a typed address", typed, Request(2, 0, "", "&"),
       "Invalid hyperlink search request - one of brackets is missing"},
      {"one bracket and nothing found", empty, Request(2, 0, "", "&"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Search(c.file, {c.request});
      // Reached only when nothing was thrown, so a case that names a message fails here.
      EXPECT_EQ(c.message, nullptr);
    } catch (const pdf::PdfExcpt& e) {
      EXPECT_EQ(e.GetFunction(), "CPdfDocument::Search()");
      // An exception in the case that should succeed is compared with "no error", which reports a
      // mismatch and avoids handing a null pointer to the comparison.
      EXPECT_EQ(e.GetMessage(), c.message ? c.message : "no error");
    }
  }
}

// A page without readable content must not end the search, and the page after it must keep its own
// number: the address is expected on page 2, not 1. The space after each typed address puts it in
// the classic order.
TEST(CHyperlinkDocumentSearch, BlankPagesWithoutContentsHaveNoText) {
  std::string file =
      CPdfBuilder()
          .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
          .Object(2, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>")
          .Object(3, "<< >>")
          .Object(4, "<< /Type /Page /Parent 2 0 R /Resources << >> >>")
          .Object(5, "<< /Type /Page /Parent 2 0 R /Resources << >> /Contents 6 0 R >>")
          .Stream(6, "", "BT (www.typed.example ) Tj ET")
          .Trailer("/Root 1 0 R /Info 3 0 R")
          .Build();
  EXPECT_EQ(Search(file, {Request(2)}), (Lines{"text t2 p2 [1] www.typed.example"}));
  // Contents that lead nowhere or do not decode show no text either; the other pages are
  // still searched.
  std::string broken = HyperlinkDocument({{"x"}, {"BT (www.second.example ) Tj ET"}}).Build();
  // The new reference has the same 15 characters as the old one, so the byte offsets of all later
  // objects stay valid and only this page's content is affected. Were the first page's stream
  // numbered differently, find would fail and replace would throw std::out_of_range.
  broken.replace(broken.find("/Contents 5 0 R"), 15, "/Contents 9 0 R");
  EXPECT_EQ(Search(broken, {Request(2)}), (Lines{"text t2 p2 [1] www.second.example"}));
  std::string undecodable = HyperlinkDocument({{"x"}, {"BT (www.second.example ) Tj ET"}})
                                .Stream(9, "/Filter /FlateDecode", "not deflated")
                                .Build();
  // Object 9 exists this time, but its data does not match its filter, so the failure comes while
  // decoding and not while looking up the object.
  undecodable.replace(undecodable.find("/Contents 5 0 R"), 15, "/Contents 9 0 R");
  EXPECT_EQ(Search(undecodable, {Request(2)}), (Lines{"text t2 p2 [1] www.second.example"}));
}

// A code its font's map lacks stands for no text, as readers show it: it parts the words
// around it and is never part of an address (the classic order still finds the address at
// the start of the word it ended).
TEST(CHyperlinkDocumentSearch, CodesTheMapLacksPartWords) {
  const std::string content = "BT /F1 1 Tf 72 700 Td " + ShiftedString("see www.a.example") +
                              " Tj <ff> Tj " + ShiftedString("more and http://b") + " Tj <ff> Tj " +
                              ShiftedString(".example/ done ") + " Tj ET";
  std::string file = HyperlinkDocument({{content, "<< /Font << /F1 30 0 R >> >>"}})
                         .Object(30, "<< /Type /Font /ToUnicode 31 0 R >>")
                         .Stream(31, "", ShiftedCMap())
                         .Build();
  EXPECT_EQ(Search(file, {Request(2)}),
            (Lines{"text t2 p1 [4] www.a.example", "text t2 p1 [26] http://b"}));
}

TEST(CHyperlinkDocumentSearch, ARefusedReportEndsTheSearchWithWhatWasFound) {
  std::string file =
      HyperlinkDocument({{"BT (www.typed.example ) Tj ET", "<< >>", "[20 0 R 21 0 R]"}})
          .Object(20, LinkAnnotation(0, 100, "(http://low.example/)"))
          .Object(21, LinkAnnotation(0, 700, "(http://high.example/)"))
          .Build();
  // Report 3 is the end of the annotation phase: the annotations stay in Annots order, since
  // the sort at the end is skipped too.
  CRecordingCallback callback(3);
  // The search ends without an exception, keeps both links and never reaches the typed address. A
  // finished search would list the link at y 700 first.
  EXPECT_EQ(Search(file, {Request(2)}, &callback),
            (Lines{"link@0,100 t2 p1 [20] http://low.example/",
                   "link@0,700 t2 p1 [21] http://high.example/"}));
  // Reports are counted from 0, so refusing number 3 leaves four of them; nothing more is reported
  // after a refusal.
  EXPECT_EQ(callback.reports.size(), 4u);
}

// Page models, and the typed addresses of each page, are made on helper threads a window of
// pages at a time: the results, the results found before a page's error, and those found
// before a refused report are those of one thread, and the hyperlink walk lets every model
// go.
TEST(CHyperlinkDocumentSearch, HelperThreadsFindWhatOneThreadFinds) {
  std::vector<CPageSpec> pages;
  for (int i = 1; i <= 70; ++i) {
    const std::string n = std::to_string(i);
    pages.push_back({"BT (see www.page" + n + ".example and [tag" + n + "] and https://s" + n +
                         ".example/x ) Tj ET",
                     "<< >>"});
  }
  const std::string file = HyperlinkDocument(pages).Build();
  const std::vector<CPdfSearchRequest> both = {Request(2), Request(1, 0, "[", "]")};
  const std::vector<CPdfSearchRequest> addresses = {Request(2)};
  // The results as lines, and the error's text after them (when the search failed).
  const auto search = [&](const std::string& pdf, const std::vector<CPdfSearchRequest>& requests,
                          int threads, CRecordingCallback* callback = nullptr,
                          bool* released = nullptr) {
    auto document = LoadDocument(pdf);
    document.pdf->SetStreamThreads(threads);
    document.pdf->SetCallback(callback);
    CPdfSearchResultList results;
    std::string error;
    try {
      document.links->Search(results, requests);
    } catch (const pdf::PdfExcpt& e) {
      error = e.what();
    }
    if (released != nullptr) {
      *released = true;
      for (int32_t p = 1; p <= 70; ++p)
        *released = *released && !document.links->HasPageModel(p);
    }
    Lines lines = Describe(results);
    if (!error.empty()) lines.push_back("error: " + error);
    return lines;
  };
  bool released = false;
  const Lines one = search(file, both, 1);
  ASSERT_EQ(one.size(), 70u * 3);
  CRecordingCallback counting;
  const Lines typed = search(file, addresses, 1, &counting);
  ASSERT_EQ(typed.size(), 70u * 2);
  // Refused in the middle of the typed addresses, on page 50.
  const int refused = static_cast<int>(counting.reports.size()) - 21;
  CRecordingCallback stopping(refused);
  const Lines stopped = search(file, addresses, 1, &stopping);
  ASSERT_EQ(stopped.size(), 49u);
  for (int threads : {2, 4, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(search(file, both, threads, nullptr, &released), one);
    EXPECT_TRUE(released);
    EXPECT_EQ(search(file, addresses, threads, nullptr, &released), typed);
    EXPECT_TRUE(released);
    CRecordingCallback stoppingToo(refused);
    EXPECT_EQ(search(file, addresses, threads, &stoppingToo), stopped);
    EXPECT_EQ(stoppingToo.reports, stopping.reports);
  }

  // Only page 40 holds a typed address, and a hyperlink request with one bracket fails at
  // the first address it meets: the text results of the pages before it stand.
  std::vector<CPageSpec> tagged;
  for (int i = 1; i <= 70; ++i) {
    const std::string n = std::to_string(i);
    tagged.push_back(
        {"BT (see [tag" + n + "] " + (i == 40 ? "www.only.example " : "") + ") Tj ET", "<< >>"});
  }
  const std::string broken = HyperlinkDocument(tagged).Build();
  const std::vector<CPdfSearchRequest> failing = {Request(1, 0, "[", "]"), Request(2, 0, "[", "")};
  const Lines expected = search(broken, failing, 1);
  ASSERT_EQ(expected.size(), 71u);
  EXPECT_EQ(expected.back().rfind("error: ", 0), 0u);
  EXPECT_EQ(search(broken, failing, 4), expected);
}

}  // namespace
}  // namespace ostrel::test
