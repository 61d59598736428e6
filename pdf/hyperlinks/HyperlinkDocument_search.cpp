// The hyperlink search: text between brackets, link-annotation targets and typed addresses.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/ActionTargets.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/LinkTargets.h"
#include "pdf/hyperlinks/PageTextSearch.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Search()";
constexpr const char* kTextStage = "Searching in text streams";
constexpr const char* kAnnotationStage = "Searching in link annotations";
constexpr const char* kPlainTextStage = "Searching in plain-text hyperlinks";

// ⌊span · (k/n + i/(n·N))⌋, in exact integer arithmetic.
int64_t Share(int64_t span, int64_t k, int64_t n, int64_t i, int64_t pageCount) {
  return span * (k * pageCount + i) / (n * pageCount);
}

// Removes the text results that a typed address also found: same value, same first id.
void RemoveDuplicates(CPdfSearchResultList& results) {
  std::set<std::pair<std::u16string, int32_t>> addresses;
  for (const auto& r : results) {
    if (dynamic_cast<const CPlainTextHyperlink*>(r.get()) != nullptr && !r->GetIds().empty()) {
      addresses.emplace(r->GetValue(), r->GetIds().front());
    }
  }
  if (addresses.empty()) return;
  std::erase_if(results, [&](const std::unique_ptr<CPdfSearchResult>& r) {
    return r->GetType() == kResultText && !r->GetIds().empty() &&
           addresses.count({r->GetValue(), r->GetIds().front()}) != 0;
  });
}

// Orders every run of neighbouring annotation results of one page from the top of the page
// down and, on one line, from left to right; equal places keep their order.
void SortAnnotations(CPdfSearchResultList& results) {
  auto annotation = [&](std::size_t i) {
    return dynamic_cast<CAnnotatedHyperlink*>(results[i].get());
  };
  std::size_t i = 0;
  while (i < results.size()) {
    CAnnotatedHyperlink* first = annotation(i);
    std::size_t end = i + 1;
    if (first != nullptr) {
      while (end < results.size() && annotation(end) != nullptr &&
             annotation(end)->GetPage() == first->GetPage()) {
        ++end;
      }
      std::stable_sort(
          results.begin() + static_cast<std::ptrdiff_t>(i),
          results.begin() + static_cast<std::ptrdiff_t>(end), [](const auto& a, const auto& b) {
            auto* x = static_cast<const CAnnotatedHyperlink*>(a.get());
            auto* y = static_cast<const CAnnotatedHyperlink*>(b.get());
            return x->GetY() > y->GetY() || (x->GetY() == y->GetY() && x->GetX() < y->GetX());
          });
    }
    i = end;
  }
}

}  // namespace

namespace {

// One call of Search: the requests, the results of the classic order and the results that
// follow them (see Search).
class CHyperlinkSearch {
 public:
  CHyperlinkSearch(CHyperlinkDocument& hyperlinks, CPdfSearchResultList& results)
      : hyperlinks(hyperlinks), document(hyperlinks.GetDocument()), results(results) {}

  CPdfContentStream& Stream(int32_t pageNumber) {
    return hyperlinks.GetPageContentStream(pageNumber);
  }

  // Before page `pageNumber` of a walk through every page: when it has no model yet, the
  // models of the pages from it on are made at once on helper threads, a window at a time,
  // so that the walk finds them made and few are held at any time.
  void MakeModelsFrom(int64_t pageNumber, int64_t pageCount) {
    const int64_t window = 4 * static_cast<int64_t>(document.GetStreamThreads());
    if (window <= 4) return;  // one thread: each model is made when it is used
    if (hyperlinks.HasPageModel(static_cast<int32_t>(pageNumber))) return;
    std::vector<int32_t> pages;
    for (int64_t i = pageNumber; i <= pageCount && i < pageNumber + window; ++i)
      pages.push_back(static_cast<int32_t>(i));
    hyperlinks.MakePageModels(pages);
  }

  void SearchAnnotations(int32_t pageNumber, const std::u16string& start,
                         const std::u16string& end) {
    CPdfDictionary* page = document.GetPage(pageNumber);
    CPdfSearchResultList pageExtras;
    for (const CLinkTarget& target : FindLinkTargets(document, page, kWhere)) {
      int32_t x = 0;
      int32_t y = 0;
      ReadRectOrigin(ResolveAs<CPdfArray>(document, target.annotation->Get("Rect")), x, y);
      const std::u16string& value = hyperlinks.GetUrlTargets().Get(*target.uri).Text();
      if (value.empty()) continue;
      CheckHyperlinkBrackets(start, end);
      CPdfSearchResultList& to = target.classic ? results : pageExtras;
      auto add = [&](const std::u16string& found, std::vector<int32_t> ids) {
        auto result = std::make_unique<CAnnotatedHyperlink>();
        result->SetValue(found);
        result->SetType(kResultHyperlink);
        result->SetIds(ids);
        result->SetPage(pageNumber);
        result->SetX(x);
        result->SetY(y);
        result->SetStartBracket(start);
        result->SetEndBracket(end);
        to.push_back(std::move(result));
      };
      if (start.empty()) {
        add(value, {target.id});
      } else {
        for (const CBracketedValue& found : FindBracketedValues(value, start, end)) {
          add(found.value, {target.id, found.position});
        }
      }
    }
    SortAnnotations(pageExtras);
    for (auto& extra : pageExtras)
      annotationExtras.push_back(std::move(extra));
  }

  // The typed addresses of page `pageNumber` in a walk through the pages (`all`) or of that
  // page alone. A walk searches the pages from it on at once, a window at a time, and
  // takes each page's results in order here; a page's error is raised when it is reached.
  // `keepModels` keeps the models made (for a later walk).
  void SearchPlainText(int32_t pageNumber, int64_t pageCount, bool all, const std::u16string& start,
                       const std::u16string& end, bool keepModels) {
    if (windowNext >= window.size() || windowPages[windowNext] != pageNumber) {
      // A wide window: the helpers wait for the slowest page once a window, and a window
      // holds only results once its models are let go.
      const int64_t size = all ? 64 * static_cast<int64_t>(document.GetStreamThreads()) : 1;
      windowPages.clear();
      for (int64_t i = pageNumber; i <= pageCount && i < pageNumber + size; ++i)
        windowPages.push_back(static_cast<int32_t>(i));
      hyperlinks.FindTextAddresses(windowPages, start, end, keepModels, window);
      windowNext = 0;
    }
    CHyperlinkDocument::CPageAddresses& page = window[windowNext++];
    if (page.error) std::rethrow_exception(page.error);
    for (auto& result : page.finds.classic)
      results.push_back(std::move(result));
    for (auto& result : page.finds.earlier)
      earlierTextExtras.push_back(std::move(result));
    for (auto& result : page.finds.extras)
      textExtras.push_back(std::move(result));
    for (auto& result : page.finds.mails)
      mailExtras.push_back(std::move(result));
    page.finds = {};
  }

  // The URI actions of bookmarks, form fields, the document and the pages (all of them for
  // page 0, else those of that page).
  void SearchActions(int32_t pageNumber, const std::u16string& start, const std::u16string& end) {
    if (!actions) actions = FindActionTargets(document);
    for (const CActionTarget& target : *actions) {
      if (pageNumber != 0 && target.page != pageNumber) continue;
      const std::u16string& value = hyperlinks.GetUrlTargets().Get(*target.uri).Text();
      if (value.empty()) continue;
      CheckHyperlinkBrackets(start, end);
      auto add = [&](const std::u16string& found, std::vector<int32_t> ids) {
        auto result = std::make_unique<CActionHyperlink>();
        result->SetSource(target.source);
        result->SetValue(found);
        result->SetType(kResultHyperlink);
        result->SetIds(ids);
        result->SetPage(target.page);
        result->SetStartBracket(start);
        result->SetEndBracket(end);
        actionExtras.push_back(std::move(result));
      };
      if (start.empty()) {
        add(value, {target.id, target.index});
      } else {
        for (const CBracketedValue& found : FindBracketedValues(value, start, end))
          add(found.value, {target.id, target.index, found.position});
      }
    }
  }

  // Forgets the window of pages searched ahead (before another walk).
  void EndTextWalk() {
    window.clear();
    windowPages.clear();
    windowNext = 0;
  }

  // The results that follow the classic ones, group by group: link annotations held
  // directly in /Annots or with a /URI by reference, and the typed addresses earlier versions
  // listed after the classic ones; then the typed addresses a reader sees that those missed;
  // then mail addresses typed without "mailto:" and the URI actions of bookmarks, form
  // fields, the document and its pages. Returns how many results stand before each group
  // after the first: what a mask made before that group came counts.
  std::vector<std::size_t> AppendExtras() {
    std::vector<std::size_t> counts;
    const auto append = [&](CPdfSearchResultList& group) {
      for (auto& extra : group)
        results.push_back(std::move(extra));
      group.clear();
    };
    append(annotationExtras);
    append(earlierTextExtras);
    counts.push_back(results.size());
    append(textExtras);
    counts.push_back(results.size());
    append(mailExtras);
    append(actionExtras);
    return counts;
  }

 private:
  CHyperlinkDocument& hyperlinks;
  CPdfDocument& document;
  CPdfSearchResultList& results;
  CPdfSearchResultList annotationExtras;
  CPdfSearchResultList earlierTextExtras;
  CPdfSearchResultList textExtras;
  CPdfSearchResultList mailExtras;
  CPdfSearchResultList actionExtras;
  std::optional<std::vector<CActionTarget>> actions;  // found once a search
  std::vector<int32_t> windowPages;
  std::vector<CHyperlinkDocument::CPageAddresses> window;  // for windowPages
  std::size_t windowNext = 0;
};

}  // namespace

size_t CHyperlinkDocument::Search(CPdfSearchResultList& results,
                                  const std::vector<CPdfSearchRequest>& requests) {
  const size_t before = results.size();
  earlierResults_.clear();
  if (requests.empty()) return 0;
  const int64_t pageCount = document_.GetPageCount();
  const int64_t n = static_cast<int64_t>(requests.size());
  CHyperlinkSearch search(*this, results);
  auto checkPage = [&](const CPdfSearchRequest& r, const char* message) {
    if (r.page < 0 || r.page > pageCount)
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere, message);
  };

  if (!ReportProgress(kTextStage, 0)) return results.size() - before;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchTextStreams) continue;
    if (r.startBracket.empty() || r.endBracket.empty()) {
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere,
                     "Invalid text search request - one of brackets is missing");
    }
    checkPage(r, "Invalid text search request - invalid page number");
    const std::u16string start = WidenCp1252(r.startBracket);
    const std::u16string end = WidenCp1252(r.endBracket);
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kTextStage, Share(33, k, n, i, pageCount)))
        return results.size() - before;
      if (r.page != 0 && r.page != i) continue;
      if (r.page == 0) search.MakeModelsFrom(i, pageCount);
      search.Stream(static_cast<int32_t>(i)).SearchText(start, end, results);
    }
  }

  if (!ReportProgress(kTextStage, 33)) return results.size() - before;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchHyperlinks) continue;
    checkPage(r, "Invalid hyperlink search request - invalid page number");
    const std::u16string start = WidenCp1252(r.startBracket);
    const std::u16string end = WidenCp1252(r.endBracket);
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kAnnotationStage, 33 + Share(33, k, n, i, pageCount)))
        return results.size() - before;
      if (r.page != 0 && r.page != i) continue;
      search.SearchAnnotations(static_cast<int32_t>(i), start, end);
    }
  }

  if (!ReportProgress(kAnnotationStage, 66)) return results.size() - before;
  // The last walk through the page text lets each page's model go once it is read: Replace
  // makes again the few it needs.
  int64_t lastTextWalk = -1;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType == kSearchEverything || r.requestType == kSearchHyperlinks) lastTextWalk = k;
  }
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchHyperlinks) continue;
    checkPage(r, "Invalid text search request - invalid page number");
    const std::u16string start = WidenCp1252(r.startBracket);
    const std::u16string end = WidenCp1252(r.endBracket);
    search.EndTextWalk();
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kPlainTextStage, 66 + Share(33, k, n, i, pageCount)))
        return results.size() - before;
      if (r.page != 0 && r.page != i) continue;
      search.SearchPlainText(static_cast<int32_t>(i), pageCount, r.page == 0, start, end,
                             k != lastTextWalk);
      if (k == lastTextWalk) ReleasePageModel(static_cast<int32_t>(i));
    }
  }

  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchHyperlinks) continue;
    search.SearchActions(r.page, WidenCp1252(r.startBracket), WidenCp1252(r.endBracket));
  }

  RemoveDuplicates(results);
  SortAnnotations(results);
  const size_t classic = results.size() - before;
  earlierResults_ = {classic};
  for (const std::size_t count : search.AppendExtras())
    earlierResults_.push_back(count - before);
  return classic;
}

}  // namespace pdf
