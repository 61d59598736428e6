/*
 * Loads a PDF from memory, protects it again as it came and saves it to a file. The overload
 * without a document makes its own and passes it to the other one, which does the work. Load,
 * protect and save run in that order, and a wrong password or a cancelled load returns before
 * anything is written.
 */
#include "tools/ostrel-tool/Rewrite.h"

#include <limits>
#include <optional>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/ProtectionPolicy.h"
#include "pdf/objects/PdfExcpt.h"

namespace ostrel::tool {

RewriteResult RewriteDocument(const std::vector<uint8_t>& input, const std::string& password,
                              const std::u16string& outputPath,
                              pdf::IPdfDocumentCallback* progress) {
  pdf::CPdfDocument document(progress);
  return RewriteDocument(document, input, password, outputPath);
}

RewriteResult RewriteDocument(pdf::CPdfDocument& document, std::vector<uint8_t> input,
                              const std::string& password, const std::u16string& outputPath) {
  // The loader takes the size as an int, so the limit of 2,147,483,647 bytes is checked before the
  // cast below.
  if (input.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw pdf::PdfExcpt("CPdfDocument::Load()", "File is too large");
  RewriteResult result;
  switch (pdf::LoadWithPassword(document, input.data(), static_cast<int>(input.size()), password)) {
    case pdf::LoadResult::kLoaded:
      break;
    case pdf::LoadResult::kCancelled:
      // The result starts out as kCancelled, so it can be returned untouched.
      return result;
    case pdf::LoadResult::kWrongPassword:
      result.outcome = RewriteOutcome::kWrongPassword;
      return result;
  }
  // Swapping with an empty vector gives the memory back, while clear() would keep the capacity
  // until the function returns.
  std::vector<uint8_t>().swap(input);  // nothing points into it
  result.pageCount = document.GetPageCount();
  if (const std::optional<pdf::PdfProtection> protection = pdf::ProtectionForSaving(document)) {
    result.encrypted = true;
    result.keyBits = protection->keyBits;
  }

  // Nothing changes: the streams are saved as loaded (protected again as they were).
  document.CheckStreamsIfDecrypted();
  document.DeflateAllStreams();
  pdf::ProtectAsLoaded(document, password);
  result.outcome = pdf::SaveToFile(document, outputPath) ? RewriteOutcome::kRewritten
                                                         : RewriteOutcome::kCancelled;
  return result;
}

}  // namespace ostrel::tool
