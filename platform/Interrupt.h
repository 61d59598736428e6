// Ctrl-C and termination requests for console programs: SIGINT, SIGTERM, SIGHUP and SIGQUIT on
// POSIX (and SIGXFSZ ignored, so that a write past the file size limit fails as on a full
// disk), the console control events on Windows.
//
// The first Ctrl-C asks the program to stop (InterruptRequested turns true, for the program to
// cancel its work at its next check) and abandons every save in progress (platform/File.h), so
// that nothing half-written is left and no target is replaced. A second Ctrl-C, a SIGTERM,
// SIGHUP or SIGQUIT, or a closing console ends the process at once with exit code 130 (128 + the
// signal's number for the others: 143, 129, 131), unless a save is renaming its complete file
// over the target just then: that one finishes first, and the program stops at its next check. Once
// a save has replaced its target, the process is not ended either: the command is then all but
// done, and its exit code says the file was written.
#pragma once

namespace ostrel::platform {

inline constexpr int kInterruptedExitCode = 130;

// Installs the handlers for the life of the process. Call once, from main.
void InstallInterruptHandler();

// Whether an interrupt came since the last ResetInterrupt. Any thread.
bool InterruptRequested();
void ResetInterrupt();

// What the first Ctrl-C does, for tests.
void RequestInterruptForTesting();

}  // namespace ostrel::platform
