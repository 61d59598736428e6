#include "pdf/hyperlinks/ActionTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/hyperlinks/HyperlinkLimits.h"
#include "pdf/hyperlinks/UrlTargets.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

// One line per target: source, page, id, index, target.
std::vector<std::string> Describe(pdf::CPdfDocument& document) {
  std::vector<std::string> lines;
  for (const pdf::CActionTarget& t : pdf::FindActionTargets(document)) {
    lines.push_back(std::string(pdf::SourceName(t.source)) + " p" + std::to_string(t.page) + " [" +
                    std::to_string(t.id) + "," + std::to_string(t.index) + "] " +
                    pdf::CUrlTargets::BytesOf(*t.uri));
  }
  return lines;
}

std::string Uri(const std::string& target, const std::string& more = "") {
  return "<< /S /URI /URI (" + target + ")" + more + " >>";
}

using Lines = std::vector<std::string>;

// Two pages (objects 4 and 5) under the catalog `catalog` (object 1), with `objects` beside.
std::string TwoPages(const std::string& catalog, const std::string& page1, const std::string& page2,
                     const std::vector<std::pair<int, std::string>>& objects) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + page1 + " >>")
      .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + page2 + " >>");
  for (const auto& [number, body] : objects)
    builder.Object(number, body);
  return builder.Trailer("/Root 1 0 R").Build();
}

// Bookmarks depth first with the page of their destination (its own, or that of the first
// go-to action of its chain, explicit or by name); widgets page by page, /A before the
// triggers of /AA in their fixed order; the document's open and additional actions; each
// page's additional actions. Every URI action of a chain counts, one that comes back ends it;
// what is no URI action with a string target, or runs from no place a reader knows, is not
// listed.
TEST(FindActionTargets, EveryPlaceAReaderRunsAnAddressFrom) {
  const std::string file = TwoPages(
      "/Outlines 10 0 R /Dests << /two [5 0 R /Fit] >> /Names << /Dests 30 0 R >> "
      "/OpenAction " +
          Uri("http://open.example/",
              " /Next [<< /S /Named /N /FirstPage >> " + Uri("http://open.example/second") + "]") +
          " /AA << /WC " + Uri("http://close.example/") + " /XX " + Uri("http://unknown.example/") +
          " >>",
      "/Annots [20 0 R << /Subtype /Widget /A " + Uri("http://direct-widget.example/") +
          " >> 21 0 R] /AA << /O " + Uri("http://page-open.example/") + " >>",
      "/AA << /C " + Uri("http://page-close.example/") + " /O << /S /JavaScript /JS (x) >> >>",
      {{10, "<< /Type /Outlines /First 11 0 R /Last 13 0 R >>"},
       {11,
        "<< /Title (A) /Parent 10 0 R /Next 13 0 R /First 12 0 R /Last 12 0 R /Dest /two "
        "/A " +
            Uri("http://bookmark.example/a") + " >>"},
       {12, "<< /Title (A1) /Parent 11 0 R /A << /S /GoTo /D (chapter) /Next " +
                Uri("http://bookmark.example/child") + " >> >>"},
       {13, "<< /Title (B) /Parent 10 0 R /Prev 11 0 R /A 40 0 R >>"},
       {14, "<< /Title (not in the outline) /A " + Uri("http://nowhere.example/") + " >>"},
       {20, LinkAnnotation(0, 0, "(http://link.example/)")},
       {21, "<< /Subtype /Widget /Rect [0 0 9 9] /A << /S /SubmitForm >> /AA << /U " +
                Uri("http://widget.example/up") + " /E " + Uri("http://widget.example/enter") +
                " /D << /S /URI /URI 50 0 R >> >> >>"},
       {30, "<< /Kids [31 0 R] >>"},
       {31, "<< /Names [(chapter) [4 0 R /XYZ 0 0 0]] >>"},
       {40, Uri("http://bookmark.example/b", " /Next 40 0 R")},
       {50, "/NotAString"}});
  auto document = LoadDocument(file);
  EXPECT_EQ(
      Describe(*document.pdf),
      (Lines{"outline p2 [11,0] http://bookmark.example/a",
             "outline p1 [12,0] http://bookmark.example/child",
             "outline p0 [13,0] http://bookmark.example/b",
             "widget p1 [-2,0] http://direct-widget.example/",
             "widget p1 [21,0] http://widget.example/enter",
             "widget p1 [21,1] http://widget.example/up", "document p0 [1,0] http://open.example/",
             "document p0 [1,1] http://open.example/second",
             "document p0 [1,2] http://close.example/", "page p1 [4,0] http://page-open.example/",
             "page p2 [5,0] http://page-close.example/"}));
}

// A bookmark met again ends its branch, and bookmarks below the depth limit are not read; a
// chain that goes on past its limit is read to it.
TEST(FindActionTargets, CyclesAndDepthsAreBounded) {
  std::vector<std::pair<int, std::string>> objects = {
      {10, "<< /Type /Outlines /First 100 0 R >>"},
      // 100 and 101 name each other as next; 101's child 102 starts bookmarks nested deeper
      // than readers are asked to go, the deepest naming 100 as its child.
      {100, "<< /Title (a) /Next 101 0 R /A " + Uri("http://a.example/") + " >>"},
      {101, "<< /Title (b) /Next 100 0 R /First 102 0 R /A " + Uri("http://b.example/") + " >>"}};
  const int deepest = pdf::kMaxOutlineDepth + 6;
  for (int level = 0; level < deepest; ++level) {
    const int child = level + 1 < deepest ? 103 + level : 100;
    objects.emplace_back(102 + level, "<< /Title (deep) /First " + std::to_string(child) +
                                          " 0 R /A " + Uri("http://deep.example/") + " >>");
  }
  // A chain of more actions than are followed, each an object of its own.
  const int chain = pdf::kMaxActionChainDepth + 5;
  for (int i = 0; i < chain; ++i) {
    objects.emplace_back(300 + i,
                         Uri("http://chain.example/",
                             i + 1 < chain ? " /Next " + std::to_string(301 + i) + " 0 R" : ""));
  }
  auto document = LoadDocument(TwoPages("/Outlines 10 0 R /OpenAction 300 0 R", "", "", objects));
  const Lines lines = Describe(*document.pdf);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "outline p0 [100,0] http://a.example/");
  EXPECT_EQ(lines[1], "outline p0 [101,0] http://b.example/");
  const auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  // a and b are at depth 1, the deep ones from depth 2 on.
  EXPECT_EQ(count("deep.example"), pdf::kMaxOutlineDepth - 1);
  EXPECT_EQ(count("chain.example"), pdf::kMaxActionChainDepth + 1);
}

}  // namespace
}  // namespace ostrel::test
