#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "package/EmbeddedPackage.h"
#include "pdf/objects/PdfExcpt.h"
#include "session/HyperlinkTable.h"
#include "session/SessionDocumentCallback.h"
#include "session/SessionOwner.h"
#include "session/SessionState.h"
#include "session/WorkerThread.h"

namespace pdf {
class CPdfDocument;
class CPdfSearchResult;
}  // namespace pdf

namespace ostrel {

// The non-visual core of the program: opens the package, runs the load, extract (preview
// copy) and rebrand jobs on one worker thread, maps their progress, and applies the cancel
// and close rules. It talks to its owner only through ISessionOwner.
//
// Every operation runs on the owner thread, except the job bodies, which run on the worker.
// The worker writes the phases, the job result and the job data while it runs; the owner
// thread reads them only after the completion handler has joined it.
class CRebrandSession {
 public:
  explicit CRebrandSession(ISessionOwner& owner);
  // Joins a job that may still run, then closes the package.
  virtual ~CRebrandSession();
  CRebrandSession(const CRebrandSession&) = delete;
  CRebrandSession& operator=(const CRebrandSession&) = delete;

  // Opens the package of the executable at path (the program passes its own module path;
  // the tool a packed file), requires exactly one entry, builds the affiliate address and
  // starts the load job. False (after a message) means the window must not be created.
  bool Start(const std::u16string& path);
  // Start the extract or the rebrand job writing to path. False when no job was started
  // (not Ready, or the thread could not be created: the state goes back to Ready).
  bool StartPreview(const std::u16string& path);
  bool StartRebrand(const std::u16string& path);

  // After the save dialog, when the path chosen names the program file the package is read
  // from (ProgramPath): says that it cannot be saved over. It holds the document and is read
  // while the program runs; the save would be refused in the system's words for a protected
  // input. The owner tells the file apart by its identity.
  void RefuseSaveOverProgram();
  const std::u16string& ProgramPath() const { return programPath_; }

  // File names the save dialogs start with. Both are reduced to the last component of the
  // entry's name, so a crafted name cannot point the dialog at another folder.
  std::u16string ProposedPreviewName() const;
  std::u16string ProposedRebrandName() const;

  void Cancel();
  // The close rule. While a job runs: asks whether to cancel and exit (the close then
  // follows the job's end). Otherwise true, after asking first when values the user typed
  // were never saved.
  bool CanClose();

  // What the user changes in the table. Each is refused, with a notice the owner shows in
  // its status area, unless the session is Ready with no job running: a value typed while a
  // job runs would never reach the file the job writes.
  // The text the in-place edit of a row starts with; nothing when refused.
  std::optional<std::u16string> BeginEdit(int row);
  // Ends the edit of a row (text null: abandoned). An empty value is refused when the user
  // confirmed it (false: the edit goes on) and dropped otherwise (the row keeps its value).
  // False also when refused while a job runs.
  bool EndEdit(int row, const std::optional<std::u16string>& text,
               CHyperlinkTable::EditEnd how = CHyperlinkTable::EditEnd::kConfirmed);
  // Asks first when values are changed (No is the default). False when refused or the user
  // said No.
  bool ResetValues();
  // The row's own change (a folded row's: its group's) is undone. False when refused or the
  // row had no change.
  bool UndoChange(int row);
  bool SetHideDuplicates(bool on);
  // Before the rebrand's save dialog: false, after saying why, when no value differs from the
  // document's (the rebrand would save an unchanged copy) or when a value cannot be written
  // (the message names each such row, its page and old value, and the characters); then
  // refusedRow, when given, is the first such row.
  bool MayRebrand(int* refusedRow = nullptr);

  // How the last preview or rebrand ended (None before the first, and while one runs).
  enum class JobOutcome { None, Saved, Cancelled, Failed };
  JobOutcome LastOutcome() const { return outcome_; }

  // Completion handlers, on the owner thread when the job's notice arrives.
  void OnLoadDone();
  void OnExtractDone();
  void OnRebrandDone();
  void OnCompletion(CompletionKind kind);

  // A progress report of the running job, on the owner thread while the worker waits.
  // Returns false once the job was cancelled.
  bool OnProgress(const std::string& text, int percent);

  // Progress phases, set by the job bodies: a percentage reported inside the current phase
  // maps to (percent x weight + base x 100) / count overall.
  void SetPhases(unsigned count, unsigned base, unsigned weight);
  void NextPhase(unsigned weight);

  SessionState State() const { return state_; }
  // The user agreed to cancel the running job and exit: the close follows the job's end.
  bool ExitRequested() const { return exitRequested_; }
  bool IsJobRunning() const { return worker_.IsRunning(); }
  const std::u16string& AffiliateAddress() const { return affiliateAddress_; }
  static std::u16string HelpAddress();
  // Entry 0's name as the package stores it (the status line in Ready).
  std::u16string EntryName() const;
  // The name of the program file the package was read from (messages name it).
  std::u16string ProgramName() const;
  const std::u16string& OutputPath() const { return outputPath_; }

  // The hyperlink table, built after a successful load.
  CHyperlinkTable& Table() { return table_; }
  const CHyperlinkTable& Table() const { return table_; }
  // The pages whose content the load's search could not decode (their text was not searched;
  // the document keeps them as they are): read after the load's completion handler ran.
  const std::set<int32_t>& UndecodablePages() const { return undecodablePages_; }

  // Result of the last job: read after its completion handler ran. The error text is the
  // message shown first (the engine's message as worded, or the job's default text); the
  // detail (PdfExcpt::DescribeContext: the system's reason, where the error was met) is
  // shown below it, when there is one; the code is the engine's kind of error.
  bool JobSucceeded() const { return succeeded_; }
  const std::u16string& ErrorText() const { return errorText_; }
  const std::u16string& ErrorDetail() const { return errorDetail_; }
  const std::optional<pdf::PdfErrorCode>& ErrorCode() const { return errorCode_; }
  // The message a failed job shows: its error text, the advice for it, the detail.
  CSessionMessage ErrorMessage() const;

 protected:
  // Job bodies (worker thread). Each returns normally; failures end in the error text. They
  // are virtual so that the session's machinery can also drive scripted jobs (tests).
  virtual void LoadJob(CWorkerThread& worker);
  virtual void ExtractJob(CWorkerThread& worker);
  virtual void RebrandJob(CWorkerThread& worker);
  // Owner-thread steps around the jobs.
  virtual void OnLoadSucceeded();
  virtual void PrepareRebrand();

  // Helpers of the job protocol, for the bodies.
  bool ReportProgress(const char* text, int percent);
  void BeginJob(const char16_t* defaultError);
  void EndJob();
  void SetError(std::u16string text, std::u16string detail = {}) {
    errorText_ = std::move(text);
    errorDetail_ = std::move(detail);
  }
  // What a load job found wrong with the package's mask, for the advice.
  enum class MaskProblem { kNone, kDoesNotFit, kAllowsNone };
  void SetMaskProblem(MaskProblem problem) { maskProblem_ = problem; }
  const CEmbeddedPackage& Package() const { return package_; }

 private:
  using Body = void (CRebrandSession::*)(CWorkerThread&);
  bool StartJob(Body body, CompletionKind kind);
  void RunJob(Body body, CompletionKind kind, CWorkerThread& worker);
  void SetState(SessionState state);
  void ShowError();
  // False (after the refusal notice) unless the user may change the table now.
  bool MayChangeTable();
  std::u16string AdviceForError() const;
  void OnJobDone(bool rebrand);

  // Job steps shared by the bodies (RebrandSession_jobs.cpp).
  // True when loaded, false when cancelled; a wrong stored password throws PdfExcpt (code
  // kWrongPassword).
  bool LoadEntry(pdf::CPdfDocument& document);
  // False when the save was cancelled (a refused progress report, an interrupt): nothing
  // was written.
  bool SaveDocument(pdf::CPdfDocument& document);
  void CatchJobException();
  void ClearResults();

  ISessionOwner& owner_;
  CEmbeddedPackage package_;
  SessionState state_ = SessionState::None;
  CWorkerThread worker_;
  CSessionDocumentCallback callback_;
  bool succeeded_ = false;
  std::u16string errorText_;
  std::u16string errorDetail_;
  std::optional<pdf::PdfErrorCode> errorCode_;
  MaskProblem maskProblem_ = MaskProblem::kNone;
  // The kind of the job started last (its error's advice depends on it).
  CompletionKind jobKind_ = CompletionKind::Load;
  bool exitRequested_ = false;
  // A value was typed since the load or the last successful rebrand.
  bool unsavedEdits_ = false;
  JobOutcome outcome_ = JobOutcome::None;
  unsigned phaseCount_ = 1;
  unsigned phaseBase_ = 0;
  unsigned phaseWeight_ = 1;
  std::u16string outputPath_;
  std::u16string affiliateAddress_;
  std::u16string programPath_;

  // Job data.
  int sortMode_ = 0;
  std::vector<std::unique_ptr<pdf::CPdfSearchResult>> results_;
  std::set<int32_t> undecodablePages_;
  CHyperlinkTable table_;
};

}  // namespace ostrel
