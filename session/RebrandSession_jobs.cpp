// The bodies of the session's three jobs (worker thread) and the owner-thread steps that
// connect them with the hyperlink table.
#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#include "ostrel/BuildSettings.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/document/ProtectionPolicy.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/PdfSearchRequest.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/Utf8.h"
#include "session/MessageTexts.h"
#include "session/RebrandSession.h"
#include "session/TextConversion.h"

namespace ostrel {
namespace {

using namespace texts;

// The load job's share of the bar for loading the document, of eleven.
constexpr unsigned kLoadShare = 5;

}  // namespace

void CRebrandSession::CatchJobException() {
  // Called inside a catch block: an engine message reaches the user as the engine worded it.
  try {
    throw;
  } catch (const pdf::PdfExcpt& error) {
    // The engine's text first; what is known besides (a file and the system's reason) below.
    errorText_ = AnsiToUtf16(error.GetMessage());
    // Its lines end in CR LF, as the message box wants them.
    for (const char16_t c : platform::Utf8ToUtf16(error.DescribeContext())) {
      if (c == u'\n') errorDetail_ += u'\r';
      errorDetail_ += c;
    }
    errorCode_ = error.GetCode();
  } catch (const std::bad_alloc&) {
    // The standard library's own text ("std::bad_alloc") would mean nothing to the user.
    errorText_ = kOutOfMemory;
    errorCode_ = pdf::PdfErrorCode::kOutOfMemory;
  } catch (const std::exception& error) {
    errorText_ = AnsiToUtf16(error.what());
  } catch (...) {
  }
}

void CRebrandSession::ClearResults() {
  results_.clear();
  undecodablePages_.clear();
}

bool CRebrandSession::LoadEntry(pdf::CPdfDocument& document) {
  const std::span<const uint8_t> data = package_.EntryData(0);
  std::string password;
  if (package_.EntryEncrypted(0)) {
    password = package_.EntryPassword(0);
    if (password.empty()) password = settings::kDefaultPassword;
  }
  const pdf::LoadResult result =
      pdf::LoadWithPassword(document, data.data(), static_cast<int>(data.size()), password);
  // The stored (or default) password is the only one there is: the job fails with the
  // engine's own words for it.
  if (result == pdf::LoadResult::kWrongPassword)
    throw pdf::PdfExcpt(pdf::PdfErrorCode::kWrongPassword, "CPdfDocument::Load()",
                        std::string(std::begin(kWrongPassword), std::end(kWrongPassword) - 1));
  return result == pdf::LoadResult::kLoaded;
}

bool CRebrandSession::SaveDocument(pdf::CPdfDocument& document) {
  // Protected again as it was opened (ProtectionPolicy.h). Opened with the stored password as
  // user password, the copy takes it (an empty stored password stays empty here, the default
  // password only opens the entry); opened with the owner password, the copy opens with the
  // user password the document had. An entry flagged encrypted whose document was not protected is
  // saved as it was: unprotected.
  pdf::ProtectAsLoaded(document, package_.EntryPassword(0));
  return pdf::SaveToFile(document, outputPath_);
}

void CRebrandSession::LoadJob(CWorkerThread& worker) {
  // Eleven parts of the bar: loading the document takes five, the search six. Which of the
  // two takes longer depends on the document (many objects, or much page text); an even
  // share keeps either from leaving the bar still and then jumping across it.
  SetPhases(11, 0, 0);
  ReportProgress("Starting", 0);
  NextPhase(kLoadShare);
  BeginJob(kLoadError);
  try {
    // The results are copies: the document goes before "Done" is reported, so that the
    // rows follow "Done" at once (a large document takes a while to free).
    auto loaded = std::make_unique<pdf::CPdfDocument>(&callback_);
    pdf::CPdfDocument& document = *loaded;
    // The search decodes what it reads.
    if (!LoadEntry(document) || worker.IsCancelled()) return;
    std::vector<bool> mask;
    if (!package_.ReadRebrandMask(0, mask, sortMode_)) {
      SetMaskProblem(MaskProblem::kDoesNotFit);
      return;
    }
    if (worker.IsCancelled()) return;
    NextPhase(11 - kLoadShare);  // the search spans the rest
    ClearResults();
    pdf::CPdfSearchRequest request;
    request.requestType = pdf::kSearchHyperlinks;
    pdf::CHyperlinkDocument hyperlinks(document);
    const size_t classic = hyperlinks.Search(results_, {request});
    undecodablePages_ = hyperlinks.GetUndecodablePages();
    // A package packed by an earlier version has a mask of the results that version found:
    // the classic ones alone, or those and the groups it listed after them. It applies to
    // them, and the results after them are withheld.
    const std::vector<size_t>& earlier = hyperlinks.GetEarlierResultCounts();
    if (mask.size() == classic ||
        std::find(earlier.begin(), earlier.end(), mask.size()) != earlier.end())
      results_.resize(mask.size());
    loaded.reset();
    if (worker.IsCancelled()) return;
    if (results_.size() != mask.size()) {
      SetMaskProblem(MaskProblem::kDoesNotFit);
      // How far apart they are, for the details.
      SetError(kLoadError, u"The mask has " + AnsiToUtf16(std::to_string(mask.size())) +
                               u" marks; the document has " +
                               AnsiToUtf16(std::to_string(results_.size())) + u" hyperlinks.");
      return;
    }
    pdf::CPdfSearchResultList kept;
    for (size_t i = 0; i < results_.size(); ++i) {
      if (mask[i]) kept.push_back(std::move(results_[i]));
    }
    results_ = std::move(kept);
    if (results_.empty()) {
      SetMaskProblem(MaskProblem::kAllowsNone);
      return;
    }
    EndJob();
  } catch (...) {
    CatchJobException();
  }
}

void CRebrandSession::OnLoadSucceeded() {
  table_.SetSortMode(sortMode_);
  table_.BuildRows(results_);
  table_.ApplySort();
}

void CRebrandSession::ExtractJob(CWorkerThread& worker) {
  // Loading fills the first half of the bar, saving the second: each reports 0-100 %.
  SetPhases(2, 0, 1);
  ReportProgress("Starting", 0);
  BeginJob(kExtractError);
  try {
    pdf::CPdfDocument document(&callback_);
    // A cancelled load or save wrote nothing: that is no success.
    if (!LoadEntry(document) || worker.IsCancelled()) return;
    NextPhase(1);
    if (!SaveDocument(document)) return;
    EndJob();
  } catch (...) {
    CatchJobException();
  }
}

void CRebrandSession::PrepareRebrand() {
  table_.BuildRequests();
}

void CRebrandSession::RebrandJob(CWorkerThread& worker) {
  const auto cancelled = [&worker] { return worker.IsCancelled(); };
  // Each engine step reports its own 0-100 %: each gets a share of the bar after the one
  // before, about as long as it takes (loading 3, checking the streams 2, replacing 1, deflating 3,
  // saving 1 of 10), so the bar only moves forward.
  SetPhases(10, 0, 0);
  ReportProgress("Starting", 0);
  BeginJob(kRebrandError);
  try {
    pdf::CPdfDocument document(&callback_);
    NextPhase(3);
    if (!LoadEntry(document) || worker.IsCancelled()) return;
    NextPhase(2);
    if (!document.CheckStreamsIfDecrypted(cancelled) || worker.IsCancelled()) return;
    NextPhase(1);
    pdf::CHyperlinkDocument(document).Replace(table_.Requests());
    if (worker.IsCancelled()) return;
    NextPhase(3);
    if (!document.DeflateAllStreams(cancelled) || worker.IsCancelled()) return;
    NextPhase(1);
    if (!SaveDocument(document)) return;
    EndJob();
  } catch (...) {
    CatchJobException();
  }
}

}  // namespace ostrel
