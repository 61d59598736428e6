/*
 * Makes a replacement request from a search result, saving as flags and a source what copying only
 * the base part loses.
 */
#include "pdf/hyperlinks/PdfReplacementRequest.h"

#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"

namespace pdf {

// The casts test `found`, as the copied base no longer has its derived class.
CPdfReplacementRequest::CPdfReplacementRequest(const CPdfSearchResult& found)
    : CPdfSearchResult(found),
      isAnnotated(dynamic_cast<const CAnnotatedHyperlink*>(&found) != nullptr),
      isPlainText(dynamic_cast<const CPlainTextHyperlink*>(&found) != nullptr),
      isAction(dynamic_cast<const CActionHyperlink*>(&found) != nullptr),
      source(SourceOf(found)) {}

}  // namespace pdf
