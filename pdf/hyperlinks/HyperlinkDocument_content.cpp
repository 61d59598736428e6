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
  // the search of the whole document. Contents that are there but broken still raise.
  int size = 0;
  if (page->Get("Contents") != nullptr) document_.GetPageContent(page, nullptr, size);
  std::vector<uint8_t> content(static_cast<std::size_t>(size > 0 ? size : 0));
  if (size > 0) document_.GetPageContent(page, content.data(), size);
  int consumed = 0;
  std::unique_ptr<CPdfContentStream> stream =
      CPdfContentStream::ParseFromBuf(content.data(), size, consumed);
  stream->SetPage(pageNumber);
  stream->MapCharacterCodes(charMaps_);
  return stream;
}

}  // namespace pdf
