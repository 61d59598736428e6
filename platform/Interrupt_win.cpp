#include "platform/Interrupt.h"

#include <windows.h>

#include "platform/InterruptState.h"

namespace ostrel::platform {
namespace {

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool closing = event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT;
  if (detail::OnInterrupt(closing)) ::ExitProcess(kInterruptedExitCode);
  // A closing console ends the process when the handler returns, whatever it answers.
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace ostrel::platform
