/*
 * Passes SIGINT and SIGTERM to the shared OnInterrupt and ends the process when that returns true.
 */
#include "platform/Interrupt.h"

#include <signal.h>
#include <unistd.h>

#include "platform/InterruptState.h"

namespace ostrel::platform {
namespace {

extern "C" void OnSignal(int signal) {
  // _exit skips destructors and atexit handlers, which must not run inside a signal handler.
  if (detail::OnInterrupt(signal == SIGTERM))
    ::_exit(signal == SIGTERM ? 128 + SIGTERM : kInterruptedExitCode);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Restartable system calls carry on after the signal instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace ostrel::platform
