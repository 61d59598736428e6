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

// A message as the session hands it to its owner. The text is the first line, shown exactly;
// the advice below it says, in the user's words, which file or row it is about and what to
// do; the details (where the engine met a fault: object, byte, function) are not for the text
// a user reads: the window keeps them in a part of their own, the tool prints them below.
// Questions (YesNo) answer No unless the user chooses Yes.
struct CSessionMessage {
  std::u16string text;
  std::u16string advice;
  std::u16string details;
  std::u16string caption;
  MessageStyle style = MessageStyle::Ok;
};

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
  virtual MessageAnswer ShowMessage(const CSessionMessage& message) = 0;
  // A line for the status area that needs no answer (a change refused while a job runs).
  virtual void ShowNotice(const std::u16string& text) = 0;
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
