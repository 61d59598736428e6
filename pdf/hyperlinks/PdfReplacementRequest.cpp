/*
 * Builds a replacement request by copying the search result's base part and noting its run-time
 * class, which the copy itself no longer has.
 */
#include "pdf/hyperlinks/PdfReplacementRequest.h"

#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"

namespace pdf {

CPdfReplacementRequest::CPdfReplacementRequest(const CPdfSearchResult& source)
    : CPdfSearchResult(source),
      isAnnotated(dynamic_cast<const CAnnotatedHyperlink*>(&source) != nullptr),
      isPlainText(dynamic_cast<const CPlainTextHyperlink*>(&source) != nullptr) {}

}  // namespace pdf
