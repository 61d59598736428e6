// Percent-decoding of the link targets while a document loads.
#include "pdf/document/PdfDocument.h"

#include <cstring>

#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/UrlDecode.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

// Refills `urlTargets` with pairs of a link's /URI string as stored and its decoded text. Missing
// parts along the way, even a missing page, only skip the page or annotation; a missing Subtype
// throws.
void CPdfDocument::DecodeUrlTargets() {
  urlTargets.Clear();
  const int pageCount = GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    CPdfDictionary* page = GetPage(p);
    if (page == nullptr) continue;
    auto* annots = ResolveAs<CPdfArray>(*this, page->Get("Annots"));
    if (annots == nullptr) continue;
    for (int a = 0; a < annots->GetCount(); ++a) {
      auto* ref = dynamic_cast<CPdfIndirectRef*>(annots->GetAt(a));
      // Only annotations listed by reference are read; a dictionary standing directly in the array
      // is skipped.
      if (ref == nullptr) continue;
      auto* annot = dynamic_cast<CPdfDictionary*>(ResolveReference(*ref));
      if (annot == nullptr) continue;
      auto* subtype = dynamic_cast<CPdfName*>(annot->Get("Subtype"));
      if (subtype == nullptr) {
        throw PdfExcpt("CPdfDocument::DecodeUrlTargets()", "Annotation subtype is missing");
      }
      if (subtype->GetName() != "Link") continue;
      auto* action = ResolveAs<CPdfDictionary>(*this, annot->Get("A"));
      if (action == nullptr) continue;
      auto* uri = dynamic_cast<CPdfString*>(action->Get("URI"));
      if (uri == nullptr) continue;
      // Decode changes the string it is called on, so it runs on a copy and the target is added
      // under its stored form.
      CPdfString decoded(*uri);
      decoded.Decode();
      if (decoded.GetLength() == 0) continue;
      urlTargets.Add(*uri, UrlDecode(decoded.GetString()));
    }
  }
}

}  // namespace pdf
