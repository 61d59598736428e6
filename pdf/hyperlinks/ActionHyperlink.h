// A search result found in a URI action a reader runs outside link annotations: a bookmark's,
// a form field's, the document's or a page's (see FindActionTargets).
#pragma once

#include "pdf/hyperlinks/HyperlinkSource.h"
#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CActionHyperlink : public CPdfSearchResult {
 public:
  // The ids are the holder's id and the action's index among the holder's URI actions
  // (CActionTarget), then the start bracket's position in the target for a bracketed value.
  // The page is 0 for the document's actions and for a bookmark without a destination.
  HyperlinkSource GetSource() const { return source; }
  void SetSource(HyperlinkSource value) { source = value; }

 private:
  HyperlinkSource source = HyperlinkSource::kOutline;
};

}  // namespace pdf
