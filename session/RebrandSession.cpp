/*
 * Runs the user's work on the one document packed in the program file: load it, edit the table,
 * save a preview or a rebranded copy. A job goes from its Start method through StartJob to RunJob
 * on the worker thread, which posts a completion; OnCompletion then joins the worker, reads the
 * result members and sets the next state. The jobs share those members, so only one may run at a
 * time. Table edits pass MayChangeTable, which refuses them unless the session is Ready and idle.
 * Messages, progress and closing the window go through the owner.
 */
#include "session/RebrandSession.h"

#include <algorithm>

#include "ostrel/BuildSettings.h"
#include "platform/Hex.h"
#include "platform/Utf8.h"
#include "session/MessageTexts.h"
#include "session/TextConversion.h"
#include "session/ValueCheck.h"

namespace ostrel {
namespace {

using namespace texts;

// Appended to the product site, with the encoded affiliate value directly after the equals sign.
constexpr char16_t kAffiliatePath[] = u"/VantryEdition/?affId=";
constexpr char16_t kHelpPath[] = u"/help#Application";
constexpr char16_t kRebrandSuffix[] = u"_Rebranded.pdf";
// Rows a refusal names one by one; the rest are counted.
constexpr std::size_t kRefusedRowsNamed = 5;

// The affiliate value is one query value: everything but the unreserved characters of a
// web address is percent-encoded, so the value cannot add parameters, a fragment or
// anything the shell would read differently.
std::u16string EncodeQueryValue(const std::string& value) {
  std::u16string out;
  // Read as unsigned char: where char is signed, a byte of 0x80 or more would be negative and its
  // shift would not give the high hex digit.
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char16_t>(c);
    } else {
      out += u'%';
      // High half first, then low: "&" is 0x26 and becomes "%26".
      out += static_cast<char16_t>(platform::HexDigit(c >> 4, true));
      out += static_cast<char16_t>(platform::HexDigit(c & 15, true));
    }
  }
  return out;
}

// The part of a stored name after its last folder or drive separator.
std::u16string LastComponent(const std::u16string& name) {
  // The colon counts as a separator too, so both "C:\Docs\a.pdf" and "C:a.pdf" give "a.pdf".
  const size_t cut = name.find_last_of(u"/\\:");
  return cut == std::u16string::npos ? name : name.substr(cut + 1);
}

// The folder part of a path (without its last separator), empty when there is none.
std::u16string FolderOf(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

}  // namespace

CRebrandSession::CRebrandSession(ISessionOwner& owner) : owner_(owner), callback_(owner) {}

CRebrandSession::~CRebrandSession() {
  // Joined first, because a running job works on this object's members, the package among them.
  worker_.Join();
  ClearResults();
  package_.Close();
}

std::u16string CRebrandSession::HelpAddress() {
  return AnsiToUtf16(settings::kProductSite) + kHelpPath;
}

bool CRebrandSession::Start(const std::u16string& path) {
  // Only a fresh session moves to Starting; a later state is kept.
  if (state_ == SessionState::None) SetState(SessionState::Starting);
  // Set before the package is opened, since the failure messages below take the program's name
  // from it.
  programPath_ = path;
  const bool opened = package_.Open(path, true);
  if (!opened || package_.EntryCount() != 1) {
    // The count is taken before Close, while the package is still open. Defect and ReadError are
    // read after it, so Close must leave them in place.
    const std::size_t entries = package_.EntryCount();
    package_.Close();
    const std::u16string advice =
        opened ? EntryCountAdvice(ProgramName(), entries)
               : PackageDefectAdvice(package_.Defect(), ProgramName(),
                                     platform::Utf8ToUtf16(package_.ReadError()));
    owner_.ShowMessage({kLoadError, advice, {}, kCaption, MessageStyle::Ok});
    return false;
  }
  affiliateAddress_ = AnsiToUtf16(settings::kProductSite) + kAffiliatePath +
                      EncodeQueryValue(package_.AffiliateValue());
  if (!StartJob(&CRebrandSession::LoadJob, CompletionKind::Load)) {
    owner_.ShowMessage(
        {kStartLoadError, StartLoadAdvice(ProgramName()), {}, kCaption, MessageStyle::Ok});
    return false;
  }
  // Set only once the worker has started, so a failed start leaves the state as it was.
  SetState(SessionState::Loading);
  return true;
}

bool CRebrandSession::StartPreview(const std::u16string& path) {
  if (state_ != SessionState::Ready || worker_.IsRunning()) return false;
  outputPath_ = path;
  // Cleared so that the previous job's outcome cannot be taken for this one's.
  outcome_ = JobOutcome::None;
  // Set before the worker starts, which blocks edits and further jobs; a failed start takes it
  // back to Ready.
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
  // Done before the worker starts. From the next line until the job's completion, MayChangeTable
  // refuses edits, so the table stays as it was prepared.
  PrepareRebrand();
  SetState(SessionState::Rebranding);
  if (!StartJob(&CRebrandSession::RebrandJob, CompletionKind::Rebrand)) {
    SetState(SessionState::Ready);
    return false;
  }
  return true;
}

std::u16string CRebrandSession::EntryName() const {
  // Start accepts only a package with exactly one entry, so index 0 is the document.
  return package_.EntryName(0);
}

std::u16string CRebrandSession::ProgramName() const {
  return LastComponent(programPath_);
}

void CRebrandSession::RefuseSaveOverProgram() {
  owner_.ShowMessage(
      {OwnProgramRefusal(ProgramName()), kOwnProgramAdvice, {}, kCaption, MessageStyle::Warning});
}

std::u16string CRebrandSession::ProposedPreviewName() const {
  return LastComponent(package_.EntryName(0));
}

std::u16string CRebrandSession::ProposedRebrandName() const {
  std::u16string name = LastComponent(package_.EntryName(0));
  // The folder is already cut off, so a dot in a folder name is not taken for the extension.
  // "docs/Report.v2.pdf" gives "Report.v2_Rebranded.pdf".
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return name + kRebrandSuffix;
}

void CRebrandSession::Cancel() {
  // The state is not touched here; the job's completion changes it when the worker has ended.
  worker_.Cancel();
}

// True means the window may close now. When the user agrees to stop a running job the answer is
// still false, and the completion closes the window later through exitRequested_.
bool CRebrandSession::CanClose() {
  if (!worker_.IsRunning()) {
    // Both tests are needed: unsavedEdits_ stays set when the edits are undone, and the table
    // still has changes after they were saved.
    if (!unsavedEdits_ || !table_.HasChanges()) return true;
    return owner_.ShowMessage({kUnsavedQuestion, {}, {}, kCaption, MessageStyle::YesNo}) ==
           MessageAnswer::Yes;
  }
  if (owner_.ShowMessage({kCloseQuestion, {}, {}, kCloseCaption, MessageStyle::YesNo}) !=
      MessageAnswer::Yes) {
    return false;
  }
  // The job may have ended while the question was open: then nothing is left to wait for.
  if (!worker_.IsRunning()) return true;
  worker_.Cancel();
  exitRequested_ = true;
  return false;
}

bool CRebrandSession::MayChangeTable() {
  if (state_ == SessionState::Ready && !worker_.IsRunning()) return true;
  owner_.ShowNotice(kBusyNotice);
  return false;
}

// No value means the edit was refused; an empty string would be a real starting text.
std::optional<std::u16string> CRebrandSession::BeginEdit(int row) {
  if (!MayChangeTable()) return std::nullopt;
  return table_.BeginEdit(row);
}

bool CRebrandSession::EndEdit(int row, const std::optional<std::u16string>& text,
                              CHyperlinkTable::EditEnd how) {
  if (!MayChangeTable()) return false;
  std::optional<std::u16string> given = text;
  // The row is checked before its findings are asked for. A row out of range skips this step and
  // is turned down by the table's EndEdit.
  if (given && row >= 0 && row < table_.RowCount() &&
      HasFinding(table_.FindingsIfSet(row, *given), CValueFinding::Cause::kEmpty)) {
    // Refused where it is typed; an edit that ends otherwise keeps the old value.
    if (how == CHyperlinkTable::EditEnd::kConfirmed) return false;
    // A null text is what the table takes as an abandoned edit.
    given.reset();
  }
  if (!table_.EndEdit(row, given, how)) return false;
  // Also set when the confirmed text equals the old value; CanClose asks the table as well, so
  // that alone brings up no question.
  if (given) unsavedEdits_ = true;
  return true;
}

bool CRebrandSession::ResetValues() {
  if (!MayChangeTable()) return false;
  // The question comes only when there are changes to lose; without them the reset goes ahead
  // unasked.
  if (table_.HasChanges() &&
      owner_.ShowMessage({kResetQuestion, {}, {}, kCaption, MessageStyle::YesNo}) !=
          MessageAnswer::Yes) {
    return false;
  }
  table_.ResetValues();
  return true;
}

bool CRebrandSession::UndoChange(int row) {
  if (!MayChangeTable()) return false;
  return table_.UndoChange(row);
}

bool CRebrandSession::SetHideDuplicates(bool on) {
  if (!MayChangeTable()) return false;
  table_.SetHideDuplicates(on);
  return true;
}

// refusedRow may be null. It is written only when values are refused, with the first such row, and
// is left alone when there is nothing to rebrand.
bool CRebrandSession::MayRebrand(int* refusedRow) {
  if (!table_.HasChanges()) {
    owner_.ShowMessage({kNothingToRebrand, {}, {}, kCaption, MessageStyle::Information});
    return false;
  }
  const std::vector<int> refused = table_.RefusedRows();
  if (refused.empty()) return true;
  std::vector<std::u16string> lines;
  for (std::size_t i = 0; i < refused.size() && i < kRefusedRowsNamed; ++i) {
    const CHyperlinkRow& row = table_.Row(refused[i]);
    // Findings come worst first, so the front one is the refusal, and a refused row has at least
    // one.
    lines.push_back(RefusedRowLine(row.result->GetPage(), row.result->GetValue(),
                                   table_.FindingsOfRow(refused[i]).front().characters));
  }
  // Eight refused rows give five lines and 3 more. The comparison keeps the unsigned subtraction
  // from wrapping when there are fewer than five.
  const std::size_t more =
      refused.size() > kRefusedRowsNamed ? refused.size() - kRefusedRowsNamed : 0;
  owner_.ShowMessage(
      {kValuesRefused, RefusedValuesAdvice(lines, more), {}, kCaption, MessageStyle::Warning});
  if (refusedRow != nullptr) *refusedRow = refused.front();
  return false;
}

// Must not run on the worker thread, because each handler waits for that thread to end.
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
  // The cancel flag is read before Join, the results after it: until the worker has ended,
  // succeeded_ and the error members are its to write.
  const bool cancelled = worker_.IsCancelled();
  worker_.Join();
  // Without a loaded document there is nothing to go back to, so a cancelled load closes the
  // window without a message.
  if (exitRequested_ || cancelled) {
    SetState(SessionState::Starting);
    owner_.CloseWindow();
  } else if (!succeeded_) {
    // The window shows the state the program is left in (no bar) under the message.
    SetState(SessionState::Starting);
    ShowError();
    owner_.CloseWindow();
  } else {
    // Comes before Ready, while MayChangeTable still refuses edits.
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
  // Cancellation wins over success: a cancel that arrives after the body finished still counts as
  // Cancelled, and the edits stay marked as unsaved.
  outcome_ = cancelled    ? JobOutcome::Cancelled
             : succeeded_ ? JobOutcome::Saved
                          : JobOutcome::Failed;
  // A saved preview does not count, since the typed values are not in it.
  if (rebrand && outcome_ == JobOutcome::Saved) unsavedEdits_ = false;
  // When the user has already chosen to exit, a failure is not reported.
  if (exitRequested_) {
    exitRequested_ = false;
    owner_.CloseWindow();
    SetState(SessionState::Ready);
  } else {
    // Ready first, so that the bar is not left standing under the message.
    SetState(SessionState::Ready);
    if (outcome_ == JobOutcome::Failed) ShowError();
  }
}

bool CRebrandSession::OnProgress(const std::string& text, int percent) {
  percent = std::clamp(percent, 0, 100);
  // Zero phases count as one, which avoids a division by zero before SetPhases has been called.
  const unsigned count = phaseCount_ == 0 ? 1 : phaseCount_;
  // Maps a phase's own percentage to the whole bar. With count 3, base 1 and weight 2, 50 % gives
  // (50 * 2 + 100) / 3, shown as 66.
  const double position =
      (static_cast<double>(percent) * phaseWeight_ + static_cast<double>(phaseBase_) * 100.0) /
      count;
  owner_.ShowProgress(AnsiToUtf16(text), std::clamp(static_cast<int>(position), 0, 100));
  // False tells the caller to stop, which is how a cancellation reaches the work.
  return !worker_.IsCancelled();
}

// Base and weight are measured in units of count. The weights of a job's phases should add up to
// count, or the bar does not end at 100.
void CRebrandSession::SetPhases(unsigned count, unsigned base, unsigned weight) {
  phaseCount_ = count;
  phaseBase_ = base;
  phaseWeight_ = weight;
}

void CRebrandSession::NextPhase(unsigned weight) {
  // The finished phase's weight moves into the base: from base 0 and weight 1 of 3, the next phase
  // starts at 33 %.
  phaseBase_ += phaseWeight_;
  phaseWeight_ = weight;
}

bool CRebrandSession::ReportProgress(const char* text, int percent) {
  return owner_.SendProgress(text, percent);
}

// A job starts out as failed, with a default text. A body that returns without reaching EndJob is
// therefore reported as an error even if it set no message.
void CRebrandSession::BeginJob(const char16_t* defaultError) {
  succeeded_ = false;
  errorText_ = defaultError;
  errorDetail_.clear();
  errorCode_.reset();
  maskProblem_ = MaskProblem::kNone;
}

void CRebrandSession::EndJob() {
  ReportProgress("Done", 100);
  // Set last, so an exception while reporting progress leaves the job unsuccessful.
  succeeded_ = true;
}

bool CRebrandSession::StartJob(Body body, CompletionKind kind) {
  // Both members are set before the worker starts. jobKind_ stays after the job and lets
  // AdviceForError tell a load from a save.
  exitRequested_ = false;
  jobKind_ = kind;
  return worker_.Start([this, body, kind](CWorkerThread& worker) { RunJob(body, kind, worker); });
}

// Catches everything, because an exception leaving a thread's function would end the program. The
// completion is posted after a cancelled or failed body too: joining the worker and leaving the
// busy state depend on it.
void CRebrandSession::RunJob(Body body, CompletionKind kind, CWorkerThread& worker) {
  try {
    (this->*body)(worker);
  } catch (...) {
    // An exception that escapes a body counts as a cancellation.
    worker.Cancel();
  }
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
  owner_.ShowMessage(ErrorMessage());
}

CSessionMessage CRebrandSession::ErrorMessage() const {
  // The engine's message comes first, as the engine worded it; what it means for the user
  // below; where it failed in the details.
  return {errorText_, AdviceForError(), errorDetail_, kCaption, MessageStyle::OkForeground};
}

// Goes from the most specific cause to the least: a mask problem, then the engine's error code,
// then a general text for the kind of job.
std::u16string CRebrandSession::AdviceForError() const {
  const std::u16string program = ProgramName();
  if (maskProblem_ == MaskProblem::kDoesNotFit) return MaskAdvice(program);
  if (maskProblem_ == MaskProblem::kAllowsNone) return NothingAllowedAdvice(program);
  const bool loading = jobKind_ == CompletionKind::Load;
  if (!errorCode_) return loading ? DamagedDocumentAdvice(program) : RebrandFailedAdvice(program);
  switch (*errorCode_) {
    case pdf::PdfErrorCode::kWrongPassword:
      return WrongPasswordAdvice(program);
    case pdf::PdfErrorCode::kOutOfMemory:
      return OutOfMemoryAdvice();
    case pdf::PdfErrorCode::kIo: {
      // A read error while loading concerns the program file, not an output file, so the advice on
      // saving does not apply.
      if (loading) return DamagedDocumentAdvice(program);
      // The detail starts with the path as the system spells it, then the reason.
      const std::u16string prefix =
          platform::Utf8ToUtf16(platform::DisplayPath(outputPath_)) + u": ";
      std::u16string reason;
      // Only the first line holds path and reason; without a line break, find returns npos and the
      // whole detail is taken.
      const std::u16string firstLine = errorDetail_.substr(0, errorDetail_.find(u'\r'));
      // "C:\Out\a.pdf: Access denied" leaves "Access denied". If the path is spelled differently
      // the reason stays empty, and SaveFailedAdvice leaves it out.
      if (firstLine.starts_with(prefix)) reason = firstLine.substr(prefix.size());
      return SaveFailedAdvice(LastComponent(outputPath_), FolderOf(outputPath_), reason);
    }
    case pdf::PdfErrorCode::kUnsupported:
      // Only a load blames the document for this; a save job gets the general text below.
      if (loading) return UnsupportedDocumentAdvice(program);
      break;
    case pdf::PdfErrorCode::kMalformed:
    case pdf::PdfErrorCode::kInvalidRequest:
    case pdf::PdfErrorCode::kCancelled:
      break;
  }
  return loading ? DamagedDocumentAdvice(program) : RebrandFailedAdvice(program);
}

}  // namespace ostrel
