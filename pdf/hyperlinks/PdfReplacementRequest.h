// A new value for a value found by the search: a copy of the search result plus the
// replacement. CHyperlinkDocument::Replace takes a list of these by value.
#pragma once

#include <string>

#include "pdf/hyperlinks/HyperlinkSource.h"
#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CPdfReplacementRequest : public CPdfSearchResult {
 public:
  // Copies value, type, ids, page and brackets of `source` (not an annotation's x and y);
  // the replacement starts empty. IsAnnotated / IsPlainText / IsAction tell whether `source`
  // was a CAnnotatedHyperlink, a CPlainTextHyperlink or a CActionHyperlink, GetSource where
  // it was found.
  explicit CPdfReplacementRequest(const CPdfSearchResult& source);
  CPdfReplacementRequest(const CPdfReplacementRequest& other) = default;  // every field
  CPdfReplacementRequest& operator=(const CPdfReplacementRequest& other) = default;

  const std::u16string& GetReplacement() const { return replacement; }
  void SetReplacement(const std::u16string& value) { replacement = value; }
  bool IsAnnotated() const { return isAnnotated; }
  bool IsPlainText() const { return isPlainText; }
  bool IsAction() const { return isAction; }
  HyperlinkSource GetSource() const { return source; }

 private:
  std::u16string replacement;
  bool isAnnotated = false;
  bool isPlainText = false;
  bool isAction = false;
  HyperlinkSource source = HyperlinkSource::kText;
};

}  // namespace pdf
