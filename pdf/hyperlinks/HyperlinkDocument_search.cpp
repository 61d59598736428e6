// The hyperlink search: text between brackets, link-annotation targets and typed addresses.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/HyperlinkText.h"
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

void CheckHyperlinkBrackets(const std::u16string& start, const std::u16string& end) {
  if (start.empty() != end.empty()) {
    throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere,
                   "Invalid hyperlink search request - one of brackets is missing");
  }
}

}  // namespace

namespace {

// One call of Search: the requests and the results.
class CHyperlinkSearch {
 public:
  CHyperlinkSearch(CHyperlinkDocument& hyperlinks, CPdfSearchResultList& results)
      : hyperlinks(hyperlinks), document(hyperlinks.GetDocument()), results(results) {}

  CPdfContentStream& Stream(int32_t pageNumber) {
    return hyperlinks.GetPageContentStream(pageNumber);
  }

  void SearchAnnotations(int32_t pageNumber, const std::u16string& start,
                         const std::u16string& end) {
    CPdfDictionary* page = document.GetPage(pageNumber);
    if (page == nullptr) return;
    auto* annots = ResolveAs<CPdfArray>(document, page->Get("Annots"));
    if (annots == nullptr) return;
    for (int a = 0; a < annots->GetCount(); ++a) {
      auto* ref = dynamic_cast<CPdfIndirectRef*>(annots->GetAt(a));
      if (ref == nullptr) continue;
      auto* annot = dynamic_cast<CPdfDictionary*>(document.ResolveReference(*ref));
      if (annot == nullptr) continue;
      auto* subtype = dynamic_cast<CPdfName*>(annot->Get("Subtype"));
      if (subtype == nullptr) throw PdfExcpt(kWhere, "Annotation subtype is missing");
      if (subtype->GetName() != "Link") continue;
      int32_t x = 0;
      int32_t y = 0;
      ReadRectOrigin(ResolveAs<CPdfArray>(document, annot->Get("Rect")), x, y);
      auto* action = ResolveAs<CPdfDictionary>(document, annot->Get("A"));
      if (action == nullptr) continue;
      auto* uri = dynamic_cast<CPdfString*>(action->Get("URI"));
      if (uri == nullptr) continue;
      CPdfString target = hyperlinks.GetUrlTargets().DecodedCopy(*uri);
      if (target.GetLength() == 0) continue;
      // The target's text: GetString, at most GetLength characters.
      std::string_view text(target.GetString());
      std::u16string value =
          WidenCp1252(text.substr(0, static_cast<std::size_t>(target.GetLength())));
      CheckHyperlinkBrackets(start, end);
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
        results.push_back(std::move(result));
      };
      if (start.empty()) {
        add(value, {ref->GetObjNum()});
      } else {
        for (const CBracketedValue& found : FindBracketedValues(value, start, end)) {
          add(found.value, {ref->GetObjNum(), found.position});
        }
      }
    }
  }

  void SearchPlainText(int32_t pageNumber, const std::u16string& start, const std::u16string& end) {
    std::u16string text;
    Stream(pageNumber).GetPlainText(text);
    for (const CPageWord& word : SplitIntoWords(text)) {
      if (!IsHyperlinkWord(word.text)) continue;
      CheckHyperlinkBrackets(start, end);
      auto add = [&](std::u16string found, int32_t position) {
        auto result = std::make_unique<CPlainTextHyperlink>();
        result->SetValue(found);
        result->SetType(kResultHyperlink);
        result->SetPage(pageNumber);
        result->SetIds({position});
        result->SetStartBracket(start);
        result->SetEndBracket(end);
        results.push_back(std::move(result));
      };
      if (start.empty()) {
        add(std::u16string(word.text), word.position);
      } else {
        for (const CBracketedValue& found : FindBracketedValues(word.text, start, end)) {
          add(found.value, word.position + found.position);
        }
      }
    }
  }

 private:
  CHyperlinkDocument& hyperlinks;
  CPdfDocument& document;
  CPdfSearchResultList& results;
};

}  // namespace

void CHyperlinkDocument::Search(CPdfSearchResultList& results,
                                const std::vector<CPdfSearchRequest>& requests) {
  if (requests.empty()) return;
  const int64_t pageCount = document_.GetPageCount();
  const int64_t n = static_cast<int64_t>(requests.size());
  CHyperlinkSearch search(*this, results);
  auto checkPage = [&](const CPdfSearchRequest& r, const char* message) {
    if (r.page < 0 || r.page > pageCount)
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere, message);
  };

  if (!ReportProgress(kTextStage, 0)) return;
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
      if (!ReportProgress(kTextStage, Share(33, k, n, i, pageCount))) return;
      if (r.page != 0 && r.page != i) continue;
      search.Stream(static_cast<int32_t>(i)).SearchText(start, end, results);
    }
  }

  if (!ReportProgress(kTextStage, 33)) return;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchHyperlinks) continue;
    checkPage(r, "Invalid hyperlink search request - invalid page number");
    const std::u16string start = WidenCp1252(r.startBracket);
    const std::u16string end = WidenCp1252(r.endBracket);
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kAnnotationStage, 33 + Share(33, k, n, i, pageCount))) return;
      if (r.page != 0 && r.page != i) continue;
      search.SearchAnnotations(static_cast<int32_t>(i), start, end);
    }
  }

  if (!ReportProgress(kAnnotationStage, 66)) return;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfSearchRequest& r = requests[static_cast<std::size_t>(k)];
    if (r.requestType != kSearchEverything && r.requestType != kSearchHyperlinks) continue;
    checkPage(r, "Invalid text search request - invalid page number");
    const std::u16string start = WidenCp1252(r.startBracket);
    const std::u16string end = WidenCp1252(r.endBracket);
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kPlainTextStage, 66 + Share(33, k, n, i, pageCount))) return;
      if (r.page != 0 && r.page != i) continue;
      search.SearchPlainText(static_cast<int32_t>(i), start, end);
    }
  }

  RemoveDuplicates(results);
  SortAnnotations(results);
}

}  // namespace pdf
