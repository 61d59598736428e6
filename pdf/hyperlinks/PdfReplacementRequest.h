// A new value for a value found by the search: a copy of the search result plus the
// replacement. CHyperlinkDocument::Replace takes a list of these by value.
#pragma once

#include <string>

#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CPdfReplacementRequest : public CPdfSearchResult {
 public:
  // Copies value, type, ids, page and brackets of `source` (not an annotation's x and y);
  // the replacement starts empty. IsAnnotated / IsPlainText tell whether `source` was a
  // CAnnotatedHyperlink or a CPlainTextHyperlink.
  explicit CPdfReplacementRequest(const CPdfSearchResult& source);
  CPdfReplacementRequest(const CPdfReplacementRequest& other) = default;  // all nine fields
  CPdfReplacementRequest& operator=(const CPdfReplacementRequest& other) = default;

  const std::u16string& GetReplacement() const { return replacement; }
  void SetReplacement(const std::u16string& value) { replacement = value; }
  bool IsAnnotated() const { return isAnnotated; }
  bool IsPlainText() const { return isPlainText; }

 private:
  std::u16string replacement;
  bool isAnnotated = false;
  bool isPlainText = false;
};

}  // namespace pdf
