// Replacement of hyperlink values in page text and link targets.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/ActionTargets.h"
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/LinkTargets.h"
#include "pdf/hyperlinks/StringBytes.h"
#include "pdf/hyperlinks/TargetHolders.h"
#include "pdf/hyperlinks/UrlDecode.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"
#include "platform/Hex.h"
#include "platform/Utf8.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Replace()";
constexpr const char* kTextStage = "Applying replacements in text streams";
constexpr const char* kAnnotationStage = "Applying replacements in link annotations";

// Two requests are for the same value when they agree in these: where it was found counts
// too, as a typed address and a link annotation of one page may have equal ids.
using RequestKey = std::tuple<int32_t, int32_t, std::vector<int32_t>, HyperlinkSource>;
RequestKey KeyOf(const CPdfReplacementRequest& r) {
  return {r.GetType(), r.GetPage(), r.GetIds(), r.GetSource()};
}

// A value found outside every page (the document's own actions, a bookmark that shows no
// page) has page 0.
bool HasScope(const CPdfReplacementRequest& r) {
  if (r.GetType() == kResultUndefined || r.GetPage() < 0) return false;
  return r.GetPage() > 0 || (r.IsAction() && (r.GetSource() == HyperlinkSource::kDocument ||
                                              r.GetSource() == HyperlinkSource::kOutline));
}

void Validate(const std::vector<CPdfReplacementRequest>& requests) {
  std::map<RequestKey, int> counts;
  for (const CPdfReplacementRequest& r : requests)
    ++counts[KeyOf(r)];
  for (const CPdfReplacementRequest& r : requests) {
    if (!HasScope(r)) {
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere, "Invalid request - scope is undefined");
    }
    if (r.GetValue().empty() || r.GetReplacement().empty()) {
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere,
                     "Invalid request - original or replacement string is undefined");
    }
    if (counts[KeyOf(r)] > 1)
      throw PdfExcpt(PdfErrorCode::kInvalidRequest, kWhere, "Invalid request - duplicate IDs");
  }
}

// A position moved by a change in length, kept within 32 bits whatever the request held.
int32_t Moved(int32_t position, int64_t shift) {
  // The sum is formed in 64 bits and then clamped: 2147483647 moved by 5 stays 2147483647 instead
  // of wrapping to a negative position.
  const int64_t moved = static_cast<int64_t>(position) + shift;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

// Chooses the stage: addresses typed in the page are edited in the content stream like other text,
// while link targets are handled after the pages are written.
bool IsTextRequest(const CPdfReplacementRequest& r) {
  return r.GetType() == kResultText || (r.GetType() == kResultHyperlink && r.IsPlainText());
}

// The target's bytes with `search` replaced by `replacement` in its text: with position 0
// every occurrence, otherwise the one that starts exactly there. Nothing when no text
// matches.
std::optional<std::string> ReplacedTarget(const CDecodedTarget& target,
                                          const std::u16string& search,
                                          const std::u16string& replacement, int32_t position) {
  const std::u16string& text = target.Text();
  const std::size_t n = search.size();
  // Rejecting a search longer than the text here keeps the unsigned `text.size() - n` below from
  // wrapping round.
  if (n == 0 || n > text.size() || position < 0) return std::nullopt;
  std::vector<std::size_t> matches;
  if (position > 0) {
    const auto at = static_cast<std::size_t>(position);
    if (at > text.size() - n || text.compare(at, n, search) != 0) return std::nullopt;
    matches.push_back(at);
  } else {
    // Matches do not overlap, since the scan resumes behind each one: "aa" in "aaaa" is found at 0
    // and 2, not at 1.
    for (std::size_t at = text.find(search); at != std::u16string::npos;
         at = text.find(search, at + n))
      matches.push_back(at);
  }
  if (matches.empty()) return std::nullopt;
  // From the last match to the first, so that the earlier text positions stay valid.
  std::string bytes = target.Bytes();
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    // Each pass decodes the bytes made by the pass before, because `target` describes only the
    // original bytes. The offsets in `matches` count characters of the decoded text, not bytes.
    bytes = CDecodedTarget(bytes).Replaced(*it, *it + n, replacement);
  }
  return bytes;
}

}  // namespace

void CHyperlinkDocument::Replace(const std::vector<CPdfReplacementRequest>& requests) {
  Validate(requests);
  fallbackReplacements_.clear();
  notes_.clear();
  std::vector<CPdfReplacementRequest> work(requests);
  const int64_t pageCount = document_.GetPageCount();
  const int64_t n = static_cast<int64_t>(work.size());

  if (!ReportProgress(kTextStage, 0)) return;

  // Text replacements. Every request is found on its page as the page stands now, and all are
  // planned before anything is written: a value that cannot be written fails the whole
  // replacement before the document changed. The models the search let go are made again at
  // once on helper threads.
  std::vector<int32_t> textPages;
  for (const CPdfReplacementRequest& r : work) {
    if (IsTextRequest(r) && r.GetPage() <= pageCount) textPages.push_back(r.GetPage());
  }
  std::sort(textPages.begin(), textPages.end());
  textPages.erase(std::unique(textPages.begin(), textPages.end()), textPages.end());
  MakePageModels(textPages);
  std::map<int32_t, CPageWriting> writings;
  std::vector<int32_t> firstUse;
  for (int64_t k = 0; k < n; ++k) {
    const CPdfReplacementRequest& r = work[static_cast<std::size_t>(k)];
    if (!IsTextRequest(r)) continue;
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kTextStage, 66 * (k * pageCount + i) / (n * pageCount))) return;
      if (i != r.GetPage()) continue;
      if (writings.count(r.GetPage()) == 0) firstUse.push_back(r.GetPage());
      writings[r.GetPage()].requests.push_back(static_cast<std::size_t>(k));
    }
  }
  for (int32_t pageNumber : firstUse)
    PlanPageText(pageNumber, work, writings[pageNumber]);

  if (!ReportProgress(kTextStage, 66)) return;
  WritePageText(firstUse, writings);

  // Link-target replacements.
  std::optional<CTargetHolders> holders;
  for (int64_t k = 0; k < n; ++k) {
    CPdfReplacementRequest& r = work[static_cast<std::size_t>(k)];
    if (r.GetType() != kResultHyperlink || !r.IsAnnotated()) continue;
    for (int64_t i = 1; i <= pageCount; ++i) {
      const int64_t share = std::min<int64_t>(33, 33 * (k * pageCount + i) / (n * pageCount));
      if (!ReportProgress(kAnnotationStage, 66 + share)) return;
      if (i != r.GetPage() || r.GetIds().empty()) continue;
      for (CLinkTarget& link : FindLinkTargets(document_, document_.GetPage(r.GetPage()), kWhere)) {
        if (link.id != r.GetIds().front()) continue;
        const CDecodedTarget& target = urlTargets_.Get(*link.uri);
        if (target.Text().empty()) continue;
        const std::u16string search = r.GetStartBracket() + r.GetValue() + r.GetEndBracket();
        const std::u16string& replacement = r.GetReplacement();
        const bool twoIds = r.GetIds().size() == 2;
        const int32_t position = twoIds ? r.GetIds()[1] : 0;
        // Only a target a replacement changed is written; what did not change keeps its bytes.
        if (std::optional<std::string> changed =
                ReplacedTarget(target, search, replacement, position)) {
          if (!holders) holders.emplace(document_);
          SetStringBytes(holders->OwnTarget(link), *changed);
        }
        if (!twoIds) continue;
        const int64_t shift =
            static_cast<int64_t>(replacement.size()) - static_cast<int64_t>(search.size());
        for (std::size_t later = static_cast<std::size_t>(k) + 1; later < work.size(); ++later) {
          CPdfReplacementRequest& r2 = work[later];
          if (r2.GetIds().size() != 2 || r2.GetIds()[0] != r.GetIds()[0] ||
              r2.GetIds()[1] <= position || r2.GetType() != kResultHyperlink || !r2.IsAnnotated() ||
              r2.GetPage() != r.GetPage()) {
            continue;
          }
          r2.SetIds({r2.GetIds()[0], Moved(r2.GetIds()[1], shift)});
        }
      }
    }
  }

  // Bookmarks, form fields, the document's and the pages' actions: each found by its holder
  // and its place among the holder's URI actions, and changed in a string of its own.
  std::optional<std::vector<CActionTarget>> actions;
  for (int64_t k = 0; k < n; ++k) {
    CPdfReplacementRequest& r = work[static_cast<std::size_t>(k)];
    if (r.GetType() != kResultHyperlink || !r.IsAction() || r.GetIds().size() < 2) continue;
    const int64_t share = std::min<int64_t>(33, 33 * (k + 1) / n);
    if (!ReportProgress(kAnnotationStage, 66 + share)) return;
    if (!actions) actions = FindActionTargets(document_);
    const auto target = std::find_if(actions->begin(), actions->end(), [&](const CActionTarget& t) {
      return t.source == r.GetSource() && t.page == r.GetPage() && t.id == r.GetIds()[0] &&
             t.index == r.GetIds()[1];
    });
    if (target == actions->end()) continue;
    auto* uri = dynamic_cast<CPdfString*>(FollowRoute(document_, target->route));
    if (uri == nullptr) continue;
    const std::u16string search = r.GetStartBracket() + r.GetValue() + r.GetEndBracket();
    const bool bracketed = r.GetIds().size() == 3;
    const int32_t position = bracketed ? r.GetIds()[2] : 0;
    if (std::optional<std::string> changed =
            ReplacedTarget(urlTargets_.Get(*uri), search, r.GetReplacement(), position)) {
      if (!holders) holders.emplace(document_);
      if (CPdfString* own = holders->OwnTarget(target->route)) SetStringBytes(*own, *changed);
    }
    if (!bracketed) continue;
    // Later values between brackets in the same target move by what this one grew.
    const int64_t shift =
        static_cast<int64_t>(r.GetReplacement().size()) - static_cast<int64_t>(search.size());
    for (std::size_t later = static_cast<std::size_t>(k) + 1; later < work.size(); ++later) {
      CPdfReplacementRequest& r2 = work[later];
      if (!r2.IsAction() || r2.GetSource() != r.GetSource() || r2.GetPage() != r.GetPage() ||
          r2.GetIds().size() != 3 || r2.GetIds()[0] != r.GetIds()[0] ||
          r2.GetIds()[1] != r.GetIds()[1] || r2.GetIds()[2] <= position) {
        continue;
      }
      r2.SetIds({r2.GetIds()[0], r2.GetIds()[1], Moved(r2.GetIds()[2], shift)});
    }
  }
}

}  // namespace pdf
