// CMessageDialog: a session message as the user sees it — the system's text as the main
// instruction, the advice (which file or row, what to do) below it, and where the engine
// met the fault behind a "Details" button, out of the text a user reads. A question's
// default button is No. Where the system has no task dialog, a message box shows the same
// text with the details below.
//
//   const MessageAnswer answer = CMessageDialog::Show(window, message);
#pragma once

#include <windows.h>

#include "session/SessionOwner.h"

namespace ostrel::app {

class CMessageDialog {
 public:
  // Modal over owner; returns the button chosen (Ok for the one-button styles).
  static MessageAnswer Show(HWND owner, const CSessionMessage& message);
  // The text a message box shows for a message (its parts one after the other).
  static std::wstring PlainText(const CSessionMessage& message);
};

}  // namespace ostrel::app
