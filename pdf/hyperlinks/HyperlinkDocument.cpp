#include "pdf/hyperlinks/HyperlinkDocument.h"

#include "pdf/document/PdfDocument.h"

namespace pdf {

CHyperlinkDocument::CHyperlinkDocument(CPdfDocument& document) : document_(document) {
  BuildCharacterMaps();
  DecodeUrlTargets();
}

bool CHyperlinkDocument::ReportProgress(std::string_view stage, int64_t percent) {
  IPdfDocumentCallback* callback = document_.GetCallback();
  if (callback == nullptr) return true;
  return callback->ReportProgress(stage, static_cast<int>(percent));
}

CPdfContentStream& CHyperlinkDocument::GetPageContentStream(int32_t pageNumber) {
  std::unique_ptr<CPdfContentStream>& stream = pageStreams_[pageNumber];
  // Assigned only once complete: a model whose mapping failed half way is never kept.
  if (!stream) stream = GetContentStream(document_.GetPage(pageNumber), pageNumber);
  return *stream;
}

}  // namespace pdf
