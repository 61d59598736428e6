// The text model of a page.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <vector>

#include "pdf/document/PdfDocument.h"

#include "pdf/objects/PdfExcpt.h"

namespace pdf {

std::unique_ptr<CPdfContentStream> CHyperlinkDocument::GetContentStream(CPdfDictionary* page,
                                                                        int32_t pageNumber) {
  bool undecodable = false;
  std::unique_ptr<CPdfContentStream> stream = MakeContentStream(page, pageNumber, undecodable);
  if (undecodable) undecodablePages_.insert(pageNumber);
  return stream;
}

std::unique_ptr<CPdfContentStream> CHyperlinkDocument::MakeContentStream(const CPdfDictionary* page,
                                                                         int32_t pageNumber,
                                                                         bool& undecodable) const {
  if (page == nullptr) throw PdfExcpt("Content extraction", "Content stream is missing");
  // A page without any /Contents is a blank page: it has no text, which is no reason to fail
  // the search of the whole document. Neither is content this engine cannot decode (a filter
  // it lacks, damaged data) or cannot find: the page then shows no text here, nothing on it
  // is replaced, and its streams are saved as they were loaded. The streams are read without
  // being inflated in place.
  std::vector<uint8_t> content;
  try {
    if (page->Get("Contents") != nullptr) content = document_.ReadPageContent(page);
  } catch (const PdfExcpt&) {
    content.clear();
    undecodable = true;
  }
  int consumed = 0;
  std::unique_ptr<CPdfContentStream> stream =
      CPdfContentStream::ParseFromBuf(content.data(), static_cast<int>(content.size()), consumed);
  stream->SetPage(pageNumber);
  stream->MapCharacterCodes(GetPageCharacterMaps(pageNumber));
  return stream;
}

}  // namespace pdf
