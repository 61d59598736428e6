#include "platform/Interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/InterruptState.h"

namespace ostrel::platform {
namespace {

// Ctrl-C asks first; the others (termination, Ctrl-\, a terminal that went away) end the
// process at once once the saves in progress are abandoned.
extern "C" void OnSignal(int signal) {
  if (detail::OnInterrupt(signal != SIGINT))
    ::_exit(signal == SIGINT ? kInterruptedExitCode : 128 + signal);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    ::sigaction(signal, &action, nullptr);
  // A write past the file size limit (ulimit -f) then fails with EFBIG, which the save reports
  // and cleans up after, instead of killing the process in the middle of it.
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ostrel::platform
