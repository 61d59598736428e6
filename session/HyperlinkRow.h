#pragma once

#include <string>

#include "pdf/hyperlinks/HyperlinkSource.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"

namespace ostrel {

// One row of the hyperlink table: a rebrandable search result and the value the user
// wants in its place.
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
  // The value is changed and the page's font lacks some of its characters, so the rebrand
  // writes it in the fallback font (Helvetica): the window shows a hint on such a row.
  bool UsesFallbackFont() const {
    const auto* typed = dynamic_cast<const pdf::CPlainTextHyperlink*>(result);
    return typed != nullptr && IsChanged() &&
           typed->HowWritten(value) == pdf::CPlainTextHyperlink::Writing::kFallbackFont;
  }
  // The characters of a changed value that neither the page's font nor the fallback font
  // has (beyond code page 1252): the rebrand refuses such a value; empty otherwise.
  std::u16string UnwritableCharacters() const {
    const auto* typed = dynamic_cast<const pdf::CPlainTextHyperlink*>(result);
    return typed != nullptr && IsChanged() ? typed->Unwritable(value) : std::u16string();
  }
  bool IsGroupLeader(int index) const { return group == index; }
};

}  // namespace ostrel
