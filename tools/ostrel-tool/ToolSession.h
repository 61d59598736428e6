#pragma once
// The tool's owner of a rebranding session: the portable session loop on the main thread, a
// progress bar on the error stream when it is a terminal, the session's messages kept for the
// exit code, and Ctrl-C (platform/Interrupt.h) turned into the session's Cancel.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Interrupt.h"
#include "session/SessionLoop.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

class CToolSessionOwner : public CSessionLoop {
 public:
  // `command` names the subcommand in its messages ("ostrel-tool COMMAND: ...").
  CToolSessionOwner(CToolContext& context, std::string_view command);
  ~CToolSessionOwner() override;

  void SetState(SessionState state) override {}
  void ShowProgress(const std::u16string& text, int position) override;
  // An error is kept (the last one wins) for the exit code; a question is answered Yes.
  MessageAnswer ShowMessage(const CSessionMessage& message) override;
  void ShowNotice(const std::u16string&) override {}

  // Opens the packed executable at path and runs the load job to its end. kExitSuccess when
  // the session is Ready; otherwise the error text is printed (the window's text, after the
  // command's prefix, its further lines indented) and the exit code returned.
  int Load(const std::u16string& path);
  // Runs the job just started (preview or rebrand) to its end; the exit code: a job that
  // completed is a success even when Ctrl-C came too late to stop it (its file is written).
  int Finish();

 protected:
  void OnIdle() override;

 private:
  int Outcome();
  void ClearProgress();

  CToolContext& context_;
  std::string prefix_;
  std::optional<std::u16string> error_;
  bool cancelSent_ = false;
  bool barShown_ = false;
};

}  // namespace ostrel::tool
