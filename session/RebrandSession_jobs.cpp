// The bodies of the session's three jobs (worker thread) and the owner-thread steps that
// connect them with the hyperlink table.
#include <exception>

#include "ostrel/BuildSettings.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/document/PdfPermissions.h"
#include "pdf/objects/PdfExcpt.h"
#include "session/RebrandSession.h"
#include "session/TextConversion.h"

namespace ostrel {

void CRebrandSession::CatchJobException() {
  // Called inside a catch block: an engine message reaches the user as the engine worded it.
  try {
    throw;
  } catch (const pdf::PdfExcpt& error) {
    errorText_ = AnsiToUtf16(error.GetMessage());
  } catch (const std::exception& error) {
    errorText_ = AnsiToUtf16(error.what());
  } catch (...) {
  }
}

void CRebrandSession::ClearResults() {
  results_.clear();
}

void CRebrandSession::OnLoadSucceeded() {
  table_.SetSortMode(sortMode_);
  table_.BuildRows(results_);
  table_.ApplySort();
}

void CRebrandSession::PrepareRebrand() {
  table_.BuildRequests();
}

}  // namespace ostrel
