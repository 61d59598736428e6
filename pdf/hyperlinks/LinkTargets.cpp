/*
 * Walks the /Annots array of a page and keeps the entries that lead to a /Link dictionary whose
 * action yields a URI string. An entry that fails a check is dropped alone, except that a
 * referenced annotation without a subtype name throws and ends the whole search. A null page or a
 * missing array gives an empty result.
 */
#include "pdf/hyperlinks/LinkTargets.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

std::vector<CLinkTarget> FindLinkTargets(const CPdfDocument& document, CPdfDictionary* page,
                                         const char* function) {
  std::vector<CLinkTarget> targets;
  if (page == nullptr) return targets;
  auto* annots = ResolveAs<CPdfArray>(document, page->Get("Annots"));
  if (annots == nullptr) return targets;
  for (int a = 0; a < annots->GetCount(); ++a) {
    CLinkTarget target;
    IPdfObject* entry = annots->GetAt(a);
    if (auto* ref = dynamic_cast<CPdfIndirectRef*>(entry)) {
      target.annotation = dynamic_cast<CPdfDictionary*>(document.ResolveReference(*ref));
      target.id = ref->GetObjNum();
      target.classic = true;
    } else {
      target.annotation = dynamic_cast<CPdfDictionary*>(entry);
      // Index 0 gives -1 and index 2 gives -3; the added 1 keeps the first entry from getting id
      // 0.
      target.id = -(a + 1);
    }
    if (target.annotation == nullptr) continue;
    auto* subtype = dynamic_cast<CPdfName*>(target.annotation->Get("Subtype"));
    if (subtype == nullptr) {
      if (target.classic) throw PdfExcpt(function, "Annotation subtype is missing");
      continue;
    }
    if (subtype->GetName() != "Link") continue;
    auto* action = ResolveAs<CPdfDictionary>(document, target.annotation->Get("A"));
    if (action == nullptr) continue;
    IPdfObject* uri = action->Get("URI");
    target.uri = dynamic_cast<CPdfString*>(uri);
    // A /URI held by reference fails the direct cast. It is resolved here, and the target stops
    // being classic even when its annotation was referenced.
    if (target.uri == nullptr) {
      target.uri = ResolveAs<CPdfString>(document, uri);
      target.classic = false;
    }
    if (target.uri == nullptr) continue;
    targets.push_back(target);
  }
  return targets;
}

}  // namespace pdf
