// The link annotations of a page whose action is a URI, as the hyperlink features find them.
#pragma once

#include <cstdint>
#include <vector>

namespace pdf {

class CPdfDictionary;
class CPdfDocument;
class CPdfString;

struct CLinkTarget {
  CPdfDictionary* annotation = nullptr;  // borrowed from the document
  CPdfString* uri = nullptr;             // the action's /URI: held there or an object of its own
  // The annotation's object number; for one held directly in /Annots, -(its index + 1), so
  // that no two annotations of a page share an id.
  std::int32_t id = 0;
  // Found by the classic search: an annotation by reference whose /URI is held directly.
  // The others (held directly, or /URI by reference) come after every classic result.
  bool classic = false;
};

// The page's /Link annotations with a URI string, in /Annots order. A referenced annotation
// without /Subtype raises PdfExcpt(`function`, "Annotation subtype is missing"); one held
// directly is passed over then (it was never looked at before).
std::vector<CLinkTarget> FindLinkTargets(const CPdfDocument& document, CPdfDictionary* page,
                                         const char* function);

}  // namespace pdf
