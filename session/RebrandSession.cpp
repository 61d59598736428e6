/*
 * Runs the load, extract and rebrand jobs one at a time on a worker thread and moves the session
 * between its states. A start method checks the state and hands a job body to StartJob; RunJob
 * executes it on the worker and then posts a completion to the owner. OnCompletion joins the
 * worker, reads the result the job left in succeeded_ and the error fields, and settles the state.
 * Table edits pass through MayChangeTable, which admits them only while the session is ready and
 * no job runs, so a job does not see its rows change.
 */
#include "session/RebrandSession.h"

#include <algorithm>

#include "ostrel/BuildSettings.h"
#include "platform/Hex.h"
#include "session/TextConversion.h"

namespace ostrel {
namespace {

constexpr char16_t kCaption[] = u"Ostrel";
constexpr char16_t kLoadError[] = u"Error loading embedded PDF";
constexpr char16_t kStartLoadError[] = u"Error starting load PDF";
constexpr char16_t kCloseQuestion[] = u"Operation in progress.\r\nDo you want to cancel and exit?";
constexpr char16_t kCloseCaption[] = u"Warning";
constexpr char16_t kAffiliatePath[] = u"/VantryEdition/?affId=";
constexpr char16_t kHelpPath[] = u"/help#Application";
constexpr char16_t kRebrandSuffix[] = u"_Rebranded.pdf";
constexpr char16_t kBusyRefusal[] =
    u"Values cannot be changed while an operation is in progress.\r\n"
    u"Wait until it has finished, or cancel it first.";
constexpr char16_t kUnsavedQuestion[] =
    u"The values you typed have not been saved in a rebranded PDF.\r\n"
    u"Do you want to exit and lose them?";
constexpr char16_t kResetQuestion[] =
    u"Every value goes back to the hyperlink found in the PDF, and the values you typed are "
    u"lost.\r\nDo you want to reset the values?";
constexpr char16_t kNothingToRebrand[] =
    u"No hyperlink has a value of your own yet, so the rebranded PDF would be an unchanged "
    u"copy.\r\nType your values in the list first (or use Preview PDF for a copy).";

// The affiliate value is one query value: everything but the unreserved characters of a
// web address is percent-encoded, so the value cannot add parameters, a fragment or
// anything the shell would read differently.
std::u16string EncodeQueryValue(const std::string& value) {
  std::u16string out;
  // Read as unsigned so that bytes from 0x80 up still give two digits of 0 to 15. "a b&" becomes
  // "a%20b%26".
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char16_t>(c);
    } else {
      out += u'%';
      out += static_cast<char16_t>(platform::HexDigit(c >> 4, true));
      out += static_cast<char16_t>(platform::HexDigit(c & 15, true));
    }
  }
  return out;
}

// The part of a stored name after its last folder or drive separator.
std::u16string LastComponent(const std::u16string& name) {
  // Accepts both slash kinds and the drive colon: "C:\docs\a.pdf" gives "a.pdf". A name ending in
  // a separator gives an empty text.
  const size_t cut = name.find_last_of(u"/\\:");
  return cut == std::u16string::npos ? name : name.substr(cut + 1);
}

}  // namespace

CRebrandSession::CRebrandSession(ISessionOwner& owner) : owner_(owner), callback_(owner) {}

CRebrandSession::~CRebrandSession() {
  // Comes first: the job runs on this object's members, so it must have ended before the results
  // and the package are released.
  worker_.Join();
  ClearResults();
  package_.Close();
}

std::u16string CRebrandSession::HelpAddress() {
  return AnsiToUtf16(settings::kProductSite) + kHelpPath;
}

bool CRebrandSession::Start(const std::u16string& path) {
  if (state_ == SessionState::None) SetState(SessionState::Starting);
  // Exactly one entry is required because the naming methods below take entry 0 as the document.
  // Any other count is reported like a failed open.
  if (!package_.Open(path, true) || package_.EntryCount() != 1) {
    package_.Close();
    owner_.ShowMessage(kLoadError, kCaption, MessageStyle::Ok);
    return false;
  }
  affiliateAddress_ = AnsiToUtf16(settings::kProductSite) + kAffiliatePath +
                      EncodeQueryValue(package_.AffiliateValue());
  if (!StartJob(&CRebrandSession::LoadJob, CompletionKind::Load)) {
    owner_.ShowMessage(kStartLoadError, kCaption, MessageStyle::Ok);
    return false;
  }
  SetState(SessionState::Loading);
  return true;
}

// Refuses without a message unless the session is idle. The state changes before the job starts
// and goes back to Ready if the worker cannot start.
bool CRebrandSession::StartPreview(const std::u16string& path) {
  if (state_ != SessionState::Ready || worker_.IsRunning()) return false;
  outputPath_ = path;
  outcome_ = JobOutcome::None;
  SetState(SessionState::Extracting);
  if (!StartJob(&CRebrandSession::ExtractJob, CompletionKind::Extract)) {
    SetState(SessionState::Ready);
    return false;
  }
  return true;
}

bool CRebrandSession::StartRebrand(const std::u16string& path) {
  if (state_ != SessionState::Ready || worker_.IsRunning()) return false;
  outputPath_ = path;
  outcome_ = JobOutcome::None;
  // Runs on the calling thread before the worker starts, so the job finds its input complete.
  PrepareRebrand();
  SetState(SessionState::Rebranding);
  if (!StartJob(&CRebrandSession::RebrandJob, CompletionKind::Rebrand)) {
    SetState(SessionState::Ready);
    return false;
  }
  return true;
}

std::u16string CRebrandSession::EntryName() const {
  return package_.EntryName(0);
}

std::u16string CRebrandSession::ProposedPreviewName() const {
  return LastComponent(package_.EntryName(0));
}

std::u16string CRebrandSession::ProposedRebrandName() const {
  std::u16string name = LastComponent(package_.EntryName(0));
  // Only the last extension is dropped: "docs/guide.v2.pdf" gives "guide.v2_Rebranded.pdf". A name
  // without a dot just gets the suffix.
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return name + kRebrandSuffix;
}

// Only asks the job to stop. OnProgress passes the request on by returning false, and the state
// changes when the completion arrives.
void CRebrandSession::Cancel() {
  worker_.Cancel();
}

// True lets the window close now. After the user agrees to cancel a running job the answer is
// still false: exitRequested_ makes the completion handler close the window once the worker has
// been joined.
bool CRebrandSession::CanClose() {
  if (!worker_.IsRunning()) {
    // Both conditions matter: a saved rebrand clears unsavedEdits_ while the rows stay changed,
    // and values typed back to the original leave the flag set with nothing to lose.
    if (!unsavedEdits_ || !table_.HasChanges()) return true;
    return owner_.ShowMessage(kUnsavedQuestion, kCloseCaption, MessageStyle::YesNo) ==
           MessageAnswer::Yes;
  }
  if (owner_.ShowMessage(kCloseQuestion, kCloseCaption, MessageStyle::YesNo) !=
      MessageAnswer::Yes) {
    return false;
  }
  // The job may have ended while the question was open: then nothing is left to wait for.
  if (!worker_.IsRunning()) return true;
  worker_.Cancel();
  exitRequested_ = true;
  return false;
}

// Shows the refusal itself, so callers simply return.
bool CRebrandSession::MayChangeTable() {
  if (state_ == SessionState::Ready && !worker_.IsRunning()) return true;
  owner_.ShowMessage(kBusyRefusal, kCaption, MessageStyle::Warning);
  return false;
}

// nullopt means the edit was refused; an empty text can also come from a row that does not exist.
std::optional<std::u16string> CRebrandSession::BeginEdit(int row) {
  if (!MayChangeTable()) return std::nullopt;
  return table_.BeginEdit(row);
}

bool CRebrandSession::EndEdit(int row, const std::optional<std::u16string>& text) {
  if (!MayChangeTable()) return false;
  if (!table_.EndEdit(row, text)) return false;
  // An abandoned edit has no text and leaves the flag alone.
  if (text) unsavedEdits_ = true;
  return true;
}

bool CRebrandSession::ResetValues() {
  if (!MayChangeTable()) return false;
  // The question appears only when there are values to lose.
  if (table_.HasChanges() && owner_.ShowMessage(kResetQuestion, kCloseCaption,
                                                MessageStyle::YesNo) != MessageAnswer::Yes) {
    return false;
  }
  table_.ResetValues();
  return true;
}

bool CRebrandSession::SetHideDuplicates(bool on) {
  if (!MayChangeTable()) return false;
  table_.SetHideDuplicates(on);
  return true;
}

bool CRebrandSession::HasSomethingToRebrand() {
  if (table_.HasChanges()) return true;
  owner_.ShowMessage(kNothingToRebrand, kCaption, MessageStyle::Information);
  return false;
}

void CRebrandSession::OnCompletion(CompletionKind kind) {
  switch (kind) {
    case CompletionKind::Load:
      OnLoadDone();
      break;
    case CompletionKind::Extract:
      OnExtractDone();
      break;
    case CompletionKind::Rebrand:
      OnRebrandDone();
      break;
  }
}

void CRebrandSession::OnLoadDone() {
  const bool cancelled = worker_.IsCancelled();
  // Joining before succeeded_ and the error fields are read guarantees that the worker has
  // finished writing them.
  worker_.Join();
  // A cancelled load leaves nothing to work with, so the window closes without an error message.
  if (exitRequested_ || cancelled) {
    SetState(SessionState::Starting);
    owner_.CloseWindow();
  } else if (!succeeded_) {
    ShowError();
    SetState(SessionState::Starting);
    owner_.CloseWindow();
  } else {
    OnLoadSucceeded();
    SetState(SessionState::Ready);
  }
}

void CRebrandSession::OnExtractDone() {
  OnJobDone(false);
}

void CRebrandSession::OnRebrandDone() {
  OnJobDone(true);
}

void CRebrandSession::OnJobDone(bool rebrand) {
  const bool cancelled = worker_.IsCancelled();
  worker_.Join();
  // Cancellation wins over success: a job that finished although a cancel was requested counts as
  // Cancelled, and the edits stay unsaved.
  outcome_ = cancelled    ? JobOutcome::Cancelled
             : succeeded_ ? JobOutcome::Saved
                          : JobOutcome::Failed;
  // An extracted preview does not contain the typed values, so only a saved rebrand clears the
  // flag.
  if (rebrand && outcome_ == JobOutcome::Saved) unsavedEdits_ = false;
  // A pending exit closes the window and skips the error message, even if the job failed.
  if (exitRequested_) {
    exitRequested_ = false;
    owner_.CloseWindow();
  } else if (outcome_ == JobOutcome::Failed) {
    ShowError();
  }
  SetState(SessionState::Ready);
}

bool CRebrandSession::OnProgress(const std::string& text, int percent) {
  percent = std::clamp(percent, 0, 100);
  const unsigned count = phaseCount_ == 0 ? 1 : phaseCount_;
  // Maps the percentage of one phase onto the whole job. With 4 units, base 1 and weight 2, 50
  // percent of the phase gives (50 * 2 + 1 * 100) / 4 = 50. A count of zero is taken as 1 to avoid
  // dividing by it.
  const double position =
      (static_cast<double>(percent) * phaseWeight_ + static_cast<double>(phaseBase_) * 100.0) /
      count;
  owner_.ShowProgress(AnsiToUtf16(text), std::clamp(static_cast<int>(position), 0, 100));
  // False tells the caller to stop.
  return !worker_.IsCancelled();
}

void CRebrandSession::SetPhases(unsigned count, unsigned base, unsigned weight) {
  phaseCount_ = count;
  phaseBase_ = base;
  phaseWeight_ = weight;
}

void CRebrandSession::NextPhase(unsigned weight) {
  // The finished phase's weight moves into the base. From base 0 and weight 3 of 4 units,
  // NextPhase(1) starts the next phase at 75 percent.
  phaseBase_ += phaseWeight_;
  phaseWeight_ = weight;
}

bool CRebrandSession::ReportProgress(const char* text, int percent) {
  return owner_.SendProgress(text, percent);
}

// Assumes failure from the outset, so a body that returns before EndJob leaves an error text ready
// to show.
void CRebrandSession::BeginJob(const char16_t* defaultError) {
  succeeded_ = false;
  errorText_ = defaultError;
  errorDetail_.clear();
  errorCode_.reset();
}

void CRebrandSession::EndJob() {
  ReportProgress("Done", 100);
  // Set last, so an exception from the final progress report does not leave the job marked as
  // successful.
  succeeded_ = true;
}

bool CRebrandSession::StartJob(Body body, CompletionKind kind) {
  // Clears an exit request left from an earlier job, which would otherwise close the window when
  // this one completes.
  exitRequested_ = false;
  return worker_.Start([this, body, kind](CWorkerThread& worker) { RunJob(body, kind, worker); });
}

void CRebrandSession::RunJob(Body body, CompletionKind kind, CWorkerThread& worker) {
  try {
    (this->*body)(worker);
  } catch (...) {
    // An exception that escapes a body counts as a cancellation.
    worker.Cancel();
  }
  // Posted after an exception too, because only the completion joins the worker and takes the
  // session out of its busy state.
  try {
    owner_.PostCompletion(kind);
  } catch (...) {
    worker.Cancel();
  }
}

void CRebrandSession::SetState(SessionState state) {
  // Stored before the owner is told, so an owner that asks back sees the new state.
  state_ = state;
  owner_.SetState(state);
}

void CRebrandSession::ShowError() {
  // The engine's message comes first, as the engine worded it; where it failed goes below.
  std::u16string text = errorText_;
  if (!errorDetail_.empty()) text += u"\r\n\r\n" + errorDetail_;
  owner_.ShowMessage(text, kCaption, MessageStyle::OkForeground);
}

}  // namespace ostrel
