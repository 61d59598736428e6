#pragma once

#include <string>

#include "session/SessionState.h"

namespace ostrel {

// Buttons of a message box the session shows.
enum class MessageStyle {
  Ok,            // an error: an OK button
  OkForeground,  // an error: an OK button, the box brought to the foreground
  YesNo,         // a question: Yes and No buttons
  Warning,       // a refusal: an OK button
  Information,   // a notice: an OK button
};

enum class MessageAnswer { Ok, Yes, No };

// The completion notice a finished job posts.
enum class CompletionKind { Load, Extract, Rebrand };

// What the session needs from the thread that owns it (the main window, or a tool's
// message loop). Every operation is called on the owner thread except PostCompletion and
// SendProgress, which the worker thread calls.
class ISessionOwner {
 public:
  virtual ~ISessionOwner() = default;

  // Stores the state and shows it.
  virtual void SetState(SessionState state) = 0;
  // Status text and progress position 0-100.
  virtual void ShowProgress(const std::u16string& text, int position) = 0;
  // A modal message; returns the button chosen.
  virtual MessageAnswer ShowMessage(const std::u16string& text, const std::u16string& caption,
                                    MessageStyle style) = 0;
  // Closes the owner through its ordinary close path (CRebrandSession::CanClose applies).
  virtual void CloseWindow() = 0;

  // Worker thread: queues the completion notice for the owner thread, which then calls
  // the session's OnLoadDone, OnExtractDone or OnRebrandDone. Does not wait.
  virtual void PostCompletion(CompletionKind kind) = 0;
  // Worker thread: hands a progress report (8-bit stage text, percent) to the owner thread,
  // which calls the session's OnProgress, and waits for its answer (true: go on).
  virtual bool SendProgress(const std::string& text, int percent) = 0;
};

}  // namespace ostrel
