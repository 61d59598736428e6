#pragma once

#include <string>

#include "pdf/hyperlinks/HyperlinkSource.h"
#include "pdf/hyperlinks/PdfSearchResult.h"

namespace ostrel {

// One row of the hyperlink table: a rebrandable search result and the value the user
// wants in its place. What a value would bring (refused, warned, a note) is CheckValue's
// (session/ValueCheck.h).
class CHyperlinkRow {
 public:
  // The result the row stands for; owned by the session's result list, not by the row.
  const pdf::CPdfSearchResult* result = nullptr;
  // Index of the first row with exactly the same URL text (the row itself for a leader).
  int group = 0;
  // Where the result was found (a link annotation, the page text, a bookmark, ...).
  pdf::HyperlinkSource source = pdf::HyperlinkSource::kText;
  // The result is a link a reader follows (a link annotation, a bookmark, a form field, the
  // document's or a page's action), not an address typed in the text.
  bool annotated = false;
  // Starts as the URL text found.
  std::u16string value;

  // The value differs from the URL text found (exact comparison of UTF-16 units).
  bool IsChanged() const { return value != result->GetValue(); }
  bool IsGroupLeader(int index) const { return group == index; }
};

}  // namespace ostrel
