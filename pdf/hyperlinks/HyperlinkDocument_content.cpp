// The text model of a page.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <vector>

#include "pdf/document/PdfDocument.h"

#include "pdf/objects/PdfExcpt.h"

namespace pdf {

std::unique_ptr<CPdfContentStream> CHyperlinkDocument::GetContentStream(CPdfDictionary* page,
                                                                        int32_t pageNumber) {
  if (page == nullptr) throw PdfExcpt("Content extraction", "Content stream is missing");
  // A page without any /Contents is a blank page: it has no text, which is no reason to fail
  // the search of the whole document. Neither is content this engine cannot decode (a filter
  // it lacks, damaged data) or cannot find: the page then shows no text here, nothing on it
  // is replaced, and its streams are saved as they were loaded.
  int size = 0;
  std::vector<uint8_t> content;
  try {
    if (page->Get("Contents") != nullptr) document_.GetPageContent(page, nullptr, size);
    content.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    if (size > 0) document_.GetPageContent(page, content.data(), size);
  } catch (const PdfExcpt&) {
    size = 0;
    content.clear();
    undecodablePages_.insert(pageNumber);
  }
  int consumed = 0;
  std::unique_ptr<CPdfContentStream> stream =
      CPdfContentStream::ParseFromBuf(content.data(), size, consumed);
  stream->SetPage(pageNumber);
  stream->MapCharacterCodes(charMaps_);
  return stream;
}

}  // namespace pdf
