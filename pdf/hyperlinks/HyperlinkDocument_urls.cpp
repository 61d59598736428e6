// Percent-decoding of the link targets.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <cstring>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/UrlDecode.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

void CHyperlinkDocument::DecodeUrlTargets() {
  urlTargets_.Clear();
  const int pageCount = document_.GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    CPdfDictionary* page = document_.GetPage(p);
    if (page == nullptr) continue;
    auto* annots = ResolveAs<CPdfArray>(document_, page->Get("Annots"));
    if (annots == nullptr) continue;
    for (int a = 0; a < annots->GetCount(); ++a) {
      auto* ref = dynamic_cast<CPdfIndirectRef*>(annots->GetAt(a));
      if (ref == nullptr) continue;
      auto* annot = dynamic_cast<CPdfDictionary*>(document_.ResolveReference(*ref));
      if (annot == nullptr) continue;
      auto* subtype = dynamic_cast<CPdfName*>(annot->Get("Subtype"));
      if (subtype == nullptr) {
        throw PdfExcpt("CPdfDocument::DecodeUrlTargets()", "Annotation subtype is missing");
      }
      if (subtype->GetName() != "Link") continue;
      auto* action = ResolveAs<CPdfDictionary>(document_, annot->Get("A"));
      if (action == nullptr) continue;
      auto* uri = dynamic_cast<CPdfString*>(action->Get("URI"));
      if (uri == nullptr) continue;
      CPdfString decoded(*uri);
      decoded.Decode();
      if (decoded.GetLength() == 0) continue;
      urlTargets_.Add(*uri, UrlDecode(decoded.GetString()));
    }
  }
}

}  // namespace pdf
