#pragma once
// The tool's owner of a rebranding session: the portable session loop on the main thread, a
// progress bar on the error stream when it is a terminal, the session's messages kept for the
// exit code, and Ctrl-C turned into the session's Cancel.

#include <optional>
#include <string>

#include "session/SessionLoop.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

// A job cancelled by Ctrl-C.
inline constexpr int kExitInterrupted = 130;

class CToolSessionOwner : public CSessionLoop {
 public:
  // Installs the Ctrl-C handler for the owner's lifetime.
  explicit CToolSessionOwner(CToolContext& context);
  ~CToolSessionOwner() override;

  void SetState(SessionState state) override {}
  void ShowProgress(const std::u16string& text, int position) override;
  // An error is kept (the last one wins) for the exit code; a question is answered Yes.
  MessageAnswer ShowMessage(const std::u16string& text, const std::u16string& caption,
                            MessageStyle style) override;

  // Opens the packed executable at path and runs the load job to its end. kExitSuccess when
  // the session is Ready; otherwise the error text is printed as the window would show it
  // and the exit code returned.
  int Load(const std::u16string& path);
  // Runs the job just started (preview or rebrand) to its end; the exit code.
  int Finish();

  // Whether Ctrl-C was pressed while this owner existed.
  bool Interrupted() const;
  // Same as Ctrl-C, for tests.
  static void InterruptForTesting();

 protected:
  void OnIdle() override;

 private:
  int Outcome();
  void ClearProgress();

  CToolContext& context_;
  std::optional<std::u16string> error_;
  bool cancelSent_ = false;
  bool barShown_ = false;
};

}  // namespace ostrel::tool
