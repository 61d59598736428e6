// Percent-decoding of the link targets.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <cstring>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/LinkTargets.h"

namespace pdf {

void CHyperlinkDocument::DecodeUrlTargets() {
  // Emptied first, so no entry from an earlier call remains beside the targets added below.
  // Replace reads the decoded text of a target from this table.
  urlTargets_.Clear();
  const int pageCount = document_.GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    for (const CLinkTarget& target :
         FindLinkTargets(document_, document_.GetPage(p), "CPdfDocument::DecodeUrlTargets()"))
      urlTargets_.Add(*target.uri);
  }
}

}  // namespace pdf
