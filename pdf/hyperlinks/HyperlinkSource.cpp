/*
 * Maps a hyperlink source to its fixed name, and a search result to its source through its runtime
 * class.
 */
#include "pdf/hyperlinks/HyperlinkSource.h"

#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"

namespace pdf {

std::string_view SourceName(HyperlinkSource source) {
  switch (source) {
    case HyperlinkSource::kLink:
      return "link";
    case HyperlinkSource::kText:
      return "text";
    case HyperlinkSource::kOutline:
      return "outline";
    case HyperlinkSource::kWidget:
      return "widget";
    case HyperlinkSource::kDocument:
      return "document";
    case HyperlinkSource::kPage:
      return "page";
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which then reads as
  // typed text.
  return "text";
}

HyperlinkSource SourceOf(const CPdfSearchResult& result) {
  if (dynamic_cast<const CAnnotatedHyperlink*>(&result) != nullptr) return HyperlinkSource::kLink;
  if (const auto* action = dynamic_cast<const CActionHyperlink*>(&result))
    return action->GetSource();
  return HyperlinkSource::kText;
}

}  // namespace pdf
