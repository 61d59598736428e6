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
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/StringBytes.h"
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

using RequestKey = std::tuple<int32_t, int32_t, std::vector<int32_t>>;
RequestKey KeyOf(const CPdfReplacementRequest& r) {
  return {r.GetType(), r.GetPage(), r.GetIds()};
}

void Validate(const std::vector<CPdfReplacementRequest>& requests) {
  std::map<RequestKey, int> counts;
  for (const CPdfReplacementRequest& r : requests)
    ++counts[KeyOf(r)];
  for (const CPdfReplacementRequest& r : requests) {
    if (r.GetType() == kResultUndefined || r.GetPage() < 1) {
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
  const int64_t moved = static_cast<int64_t>(position) + shift;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

bool IsTextRequest(const CPdfReplacementRequest& r) {
  return r.GetType() == kResultText || (r.GetType() == kResultHyperlink && r.IsPlainText());
}

// The bytes a new link target is written with: code page 1252 when every character has a
// byte there; otherwise what browsers send, the ASCII characters as they are and every other
// character as the percent-escaped bytes of its UTF-8 form (a lone surrogate as U+FFFD).
std::string TargetBytes(const std::u16string& text) {
  if (std::optional<std::string> bytes = NarrowCp1252(text)) return *bytes;
  std::string out;
  for (const char c : ostrel::platform::Utf16ToUtf8(text)) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(ostrel::platform::HexDigit(byte >> 4, true));
      out.push_back(ostrel::platform::HexDigit(byte & 15, true));
    }
  }
  return out;
}

}  // namespace

void CHyperlinkDocument::Replace(const std::vector<CPdfReplacementRequest>& requests) {
  Validate(requests);
  std::vector<CPdfReplacementRequest> work(requests);
  const int64_t pageCount = document_.GetPageCount();
  const int64_t n = static_cast<int64_t>(work.size());

  if (!ReportProgress(kTextStage, 0)) return;

  // Text replacements, each page's text model made once and kept until written back.
  std::map<int32_t, std::unique_ptr<CPdfContentStream>> streams;
  std::vector<int32_t> firstUse;
  for (int64_t k = 0; k < n; ++k) {
    CPdfReplacementRequest& r = work[static_cast<std::size_t>(k)];
    if (!IsTextRequest(r)) continue;
    for (int64_t i = 1; i <= pageCount; ++i) {
      if (!ReportProgress(kTextStage, 66 * (k * pageCount + i) / (n * pageCount))) {
        return;
      }
      if (i != r.GetPage()) continue;
      std::unique_ptr<CPdfContentStream>& stream = streams[r.GetPage()];
      if (!stream) {
        // The page's kept model is taken over: once changed it no longer shows the page.
        GetPageContentStream(r.GetPage());
        stream = std::move(pageStreams_[r.GetPage()]);
        pageStreams_.erase(r.GetPage());
        firstUse.push_back(r.GetPage());
      }
      const std::u16string search = r.GetStartBracket() + r.GetValue() + r.GetEndBracket();
      const std::u16string& replacement = r.GetReplacement();
      const int32_t position = r.GetIds().empty() ? 0 : r.GetIds().front();
      stream->ReplaceText(search, replacement, position);
      // Later requests on this page behind the replaced text move by the change in length.
      const int64_t shift =
          static_cast<int64_t>(replacement.size()) - static_cast<int64_t>(search.size());
      for (std::size_t later = static_cast<std::size_t>(k) + 1; later < work.size(); ++later) {
        CPdfReplacementRequest& r2 = work[later];
        if (r2.GetIds().empty() || r2.GetIds().front() <= position) continue;
        if (r2.GetPage() != 0 && r2.GetPage() != r.GetPage()) continue;
        if (r2.GetType() != kResultUndefined && !IsTextRequest(r2)) continue;
        r2.SetIds({Moved(r2.GetIds().front(), shift)});
      }
    }
  }

  if (!ReportProgress(kTextStage, 66)) return;
  for (int32_t pageNumber : firstUse) {
    std::unique_ptr<CPdfContentStream>& stream = streams[pageNumber];
    CPdfDictionary* page = document_.GetPage(pageNumber);
    // A blank page without /Contents had no text to change.
    if (page->Get("Contents") == nullptr && stream->GetPieces().empty()) continue;
    stream->MapUnicodeChars(charMaps_);
    uint8_t* bytes = nullptr;
    int length = 0;
    stream->Render(bytes, length);
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    document_.SetPageContent(page, bytes, length, false);
    stream.reset();
  }

  // Link-target replacements.
  for (int64_t k = 0; k < n; ++k) {
    CPdfReplacementRequest& r = work[static_cast<std::size_t>(k)];
    if (r.GetType() != kResultHyperlink || !r.IsAnnotated()) continue;
    for (int64_t i = 1; i <= pageCount; ++i) {
      const int64_t share = std::min<int64_t>(33, 33 * (k * pageCount + i) / (n * pageCount));
      if (!ReportProgress(kAnnotationStage, 66 + share)) return;
      if (i != r.GetPage() || r.GetIds().empty()) continue;
      CPdfDictionary* page = document_.GetPage(r.GetPage());
      auto* annots = page ? ResolveAs<CPdfArray>(document_, page->Get("Annots")) : nullptr;
      if (annots == nullptr) continue;
      for (int a = 0; a < annots->GetCount(); ++a) {
        auto* ref = dynamic_cast<CPdfIndirectRef*>(annots->GetAt(a));
        if (ref == nullptr || ref->GetObjNum() != r.GetIds().front()) continue;
        auto* annot = dynamic_cast<CPdfDictionary*>(document_.ResolveReference(*ref));
        if (annot == nullptr) continue;
        auto* subtype = dynamic_cast<CPdfName*>(annot->Get("Subtype"));
        if (subtype == nullptr) throw PdfExcpt(kWhere, "Annotation subtype is missing");
        if (subtype->GetName() != "Link") continue;
        auto* action = ResolveAs<CPdfDictionary>(document_, annot->Get("A"));
        auto* uri = action ? dynamic_cast<CPdfString*>(action->Get("URI")) : nullptr;
        if (uri == nullptr) continue;
        CPdfString target = urlTargets_.DecodedCopy(*uri);
        if (target.GetLength() == 0) continue;
        // A value the code page cannot hold cannot occur in a target: nothing to replace.
        std::optional<std::string> search =
            NarrowCp1252(r.GetStartBracket() + r.GetValue() + r.GetEndBracket());
        if (!search) continue;
        const std::string replacement = TargetBytes(r.GetReplacement());
        const bool twoIds = r.GetIds().size() == 2;
        const int32_t position = twoIds ? r.GetIds()[1] : 0;
        const std::string before(StringBytes(target));
        target.ReplaceBytes(*search, replacement, position);
        if (StringBytes(target) != before) {
          // Only a target a replacement changed is written, in its decoded form.
          SetStringBytes(*uri, StringBytes(target));
          urlTargets_.Update(*uri);
        }
        if (!twoIds) continue;
        const int64_t shift =
            static_cast<int64_t>(replacement.size()) - static_cast<int64_t>(search->size());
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
}

}  // namespace pdf
