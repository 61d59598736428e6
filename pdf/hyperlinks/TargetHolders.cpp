/*
 * Finds out which annotations share a link's action or target string and separates them on demand.
 * The constructor records every link under both object addresses; OwnTarget consults that record,
 * copies what is shared and updates the record, so later calls see the new state.
 */
#include "pdf/hyperlinks/TargetHolders.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

CTargetHolders::CTargetHolders(CPdfDocument& document, const char* function) : document(document) {
  for (int32_t page = 1; page <= document.GetPageCount(); ++page) {
    for (const CLinkTarget& link : FindLinkTargets(document, document.GetPage(page), function)) {
      holders[ResolveAs<CPdfDictionary>(document, link.annotation->Get("A"))].insert(
          link.annotation);
      holders[link.uri].insert(link.annotation);
    }
  }
}

bool CTargetHolders::SharedBeyond(const void* held, const CPdfDictionary* annotation) const {
  const auto found = holders.find(held);
  if (found == holders.end()) return false;
  // A single holder still counts as sharing when it is not `annotation`.
  return found->second.size() > 1 ||
         (found->second.size() == 1 && !found->second.count(annotation));
}

// Once all but one annotation have been released, the last finds the object unshared and may
// change it in place.
void CTargetHolders::Release(const void* held, const CPdfDictionary* annotation) {
  const auto found = holders.find(held);
  if (found != holders.end()) found->second.erase(annotation);
}

CPdfString& CTargetHolders::OwnTarget(CLinkTarget& link) {
  CPdfDictionary& annotation = *link.annotation;
  auto* action = ResolveAs<CPdfDictionary>(document, annotation.Get("A"));
  if (action == nullptr) return *link.uri;
  const bool actionShared = SharedBeyond(action, &annotation);
  const bool stringShared = SharedBeyond(link.uri, &annotation);
  if (!actionShared && !stringShared) return *link.uri;

  CPdfDictionary* own = action;
  if (actionShared) {
    annotation.Set("A", *action);  // a direct copy; a /URI by reference still refers
    own = dynamic_cast<CPdfDictionary*>(annotation.Get("A"));
    Release(action, &annotation);
  }
  // Still a reference when the string is a separate object, even after the action was copied, so
  // the string must be copied too. A direct string needs no such step.
  if (dynamic_cast<CPdfIndirectRef*>(own->Get("URI")) != nullptr) {
    own->Set("URI", *link.uri);
    Release(link.uri, &annotation);
  }
  link.uri = dynamic_cast<CPdfString*>(own->Get("URI"));
  // Records the annotation as holder of its own objects, so a second call for it returns the same
  // string without copying again.
  holders[own].insert(&annotation);
  holders[link.uri].insert(&annotation);
  return *link.uri;
}

}  // namespace pdf
