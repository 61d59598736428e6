#include "tools/ostrel-tool/HyperlinkJob.h"

#include <limits>
#include <vector>

#include "pdf/document/ProtectionPolicy.h"
#include "pdf/hyperlinks/HyperlinkSource.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/File.h"
#include "tools/ostrel-tool/PhaseTimes.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

COpenedDocument OpenForHyperlinks(const std::u16string& path,
                                  const std::optional<std::string>& password,
                                  pdf::IPdfDocumentCallback* progress) {
  const std::vector<uint8_t> input = ReadInputFile(path);
  // The loader takes the length as an int, so this must precede the cast: 2147483647 bytes pass,
  // one more throws.
  if (input.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw pdf::PdfExcpt("CPdfDocument::Load()", "File is too large");
  COpenedDocument opened;
  opened.password = password.value_or(std::string());
  opened.document = std::make_unique<pdf::CPdfDocument>(progress);
  StartPhase("loading");
  const pdf::LoadResult loaded = pdf::LoadWithPassword(
      *opened.document, input.data(), static_cast<int>(input.size()), opened.password);
  if (loaded == pdf::LoadResult::kCancelled) throw CToolError{"cancelled"};
  if (loaded == pdf::LoadResult::kWrongPassword)
    throw CToolError{WrongPasswordMessage(path, password.has_value())};
  StartPhase("checking decrypted streams");
  opened.document->CheckStreamsIfDecrypted();
  StartPhase("reading fonts and links");
  // Refers to the heap object, whose address stays the same when `opened` is moved to the caller.
  opened.hyperlinks = std::make_unique<pdf::CHyperlinkDocument>(*opened.document);
  return opened;
}

pdf::CPdfSearchResultList SearchHyperlinks(pdf::CHyperlinkDocument& hyperlinks) {
  pdf::CPdfSearchResultList results;
  hyperlinks.Search(results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks}});
  // Ends the phase that was running, so the caller's next work is not counted as search time.
  StartPhase("after the search");
  return results;
}

const char* KindOf(const pdf::CPdfSearchResult& result) {
  return pdf::IsFollowedLink(pdf::SourceOf(result)) ? "link" : "text";
}

bool SaveProtectedAsOpened(COpenedDocument& opened, const std::u16string& path) {
  StartPhase("deflating changed streams");
  // Deflating comes before protecting, since encrypted bytes hardly compress.
  opened.document->DeflateAllStreams();
  StartPhase("protecting");
  pdf::ProtectAsLoaded(*opened.document, opened.password);
  StartPhase("saving");
  const bool saved = pdf::SaveToFile(*opened.document, path);
  StartPhase("after saving");
  return saved;
}

}  // namespace ostrel::tool
