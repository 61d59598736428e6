/*
 * Prepares a document's character maps and decoded link targets, and forwards progress to its
 * callback.
 */
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkResources.h"

namespace pdf {

CHyperlinkDocument::CHyperlinkDocument(CPdfDocument& document)
    : document_(document), resources_(std::make_unique<CHyperlinkResources>(document)) {
  BuildCharacterMaps();
  DecodeUrlTargets();
}

// Defined here because unique_ptr needs the complete CHyperlinkResources to delete it.
CHyperlinkDocument::~CHyperlinkDocument() = default;

bool CHyperlinkDocument::ReportProgress(std::string_view stage, int64_t percent) {
  IPdfDocumentCallback* callback = document_.GetCallback();
  // Without a callback nobody can refuse.
  if (callback == nullptr) return true;
  return callback->ReportProgress(stage, static_cast<int>(percent));
}

}  // namespace pdf
