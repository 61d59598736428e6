// Where in a document a hyperlink was found: what the user sees it by in a reader.
#pragma once

#include <string_view>

namespace pdf {

class CPdfSearchResult;

enum class HyperlinkSource {
  kLink,      // a link annotation's target
  kText,      // an address typed in the page text
  kOutline,   // a bookmark (outline item) that opens an address
  kWidget,    // a button or another form field that opens one
  kDocument,  // an action the document runs when it opens (or closes, saves, prints)
  kPage,      // an action a page runs when it opens or closes
};

// "link", "text", "outline", "widget", "document" or "page".
std::string_view SourceName(HyperlinkSource source);

// Where `result` was found: by its class, and for a CActionHyperlink by the source it holds.
// A text-stream result (the base class itself) counts as text.
HyperlinkSource SourceOf(const CPdfSearchResult& result);

// A reader follows it as a link (every source but typed text).
inline bool IsFollowedLink(HyperlinkSource source) {
  return source != HyperlinkSource::kText;
}

}  // namespace pdf
