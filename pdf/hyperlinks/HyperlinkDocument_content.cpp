// The models of a page's text.
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/HyperlinkResources.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

// Whether a content stream of the page has filters and decodes to no bytes, which stopped
// earlier versions of this program from reading the page. Such a stream is a few bytes
// long: only the short ones are decoded again.
bool HasEmptyFilteredStream(const CPdfDocument& document, const CPdfDictionary* page) {
  constexpr int kLongestEmpty = 64;
  const auto empty = [&](IPdfObject* part) {
    const auto* stream = ResolveAs<CPdfStream>(document, part);
    if (stream == nullptr || stream->GetDictionary().Get("Filter") == nullptr ||
        stream->GetLength() > kLongestEmpty || !stream->IsCompressed())
      return false;
    std::vector<uint8_t> data;
    try {
      stream->AppendPlainData(data);
    } catch (const PdfExcpt&) {
      return false;
    }
    return data.empty();
  };
  IPdfObject* contents = page->Get("Contents");
  if (const auto* array = ResolveAs<CPdfArray>(document, contents)) {
    for (int i = 0; i < array->GetCount(); ++i)
      if (empty(array->GetAt(i))) return true;
    return false;
  }
  return contents != nullptr && empty(contents);
}

}  // namespace

std::unique_ptr<CPdfContentStream> CHyperlinkDocument::GetContentStream(CPdfDictionary* page,
                                                                        int32_t pageNumber) {
  bool undecodable = false;
  std::unique_ptr<CPageModel> model = MakePageModel(page, pageNumber, undecodable);
  if (undecodable) undecodablePages_.insert(pageNumber);
  return std::move(model->stream);
}

CHyperlinkDocument::CPageModel& CHyperlinkDocument::GetPageModel(int32_t pageNumber) {
  std::unique_ptr<CPageModel>& model = pageModels_[pageNumber];
  // Assigned only once complete: a model whose making failed half way is never kept.
  if (!model) {
    bool undecodable = false;
    std::unique_ptr<CPageModel> made =
        MakePageModel(document_.GetPage(pageNumber), pageNumber, undecodable);
    if (undecodable) undecodablePages_.insert(pageNumber);
    model = std::move(made);
  }
  return *model;
}

std::unique_ptr<CHyperlinkDocument::CPageModel> CHyperlinkDocument::MakePageModel(
    const CPdfDictionary* page, int32_t pageNumber, bool& undecodable) const {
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
  auto model = std::make_unique<CPageModel>();
  model->unreadBefore = !undecodable && HasEmptyFilteredStream(document_, page);
  std::shared_ptr<const CContentProgram> program = CContentProgram::Parse(std::move(content));
  model->stream = std::make_unique<CPdfContentStream>(program);
  model->stream->SetPage(pageNumber);
  model->stream->MapCharacterCodes(GetPageCharacterMaps(pageNumber));
  auto* resources = ResolveAs<CPdfDictionary>(
      document_, document_.GetPageResources(const_cast<CPdfDictionary*>(page)));
  LayOutPage(*program, resources, *resources_, model->layout);
  ReadWords(model->layout, model->words);
  return model;
}

}  // namespace pdf
