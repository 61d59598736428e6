#include "platform/Interrupt.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/File.h"

namespace ostrel::platform {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process with the handlers installed; its exit code (128 + the signal
// for a signal that killed it).
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    InstallInterruptHandler();
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The real handlers: the first Ctrl-C abandons the save in progress and lets the program go
// on; a second Ctrl-C or a SIGTERM ends it with 130 or 143, but not once a file took its place.
TEST(Interrupt, SignalsEndTheProcessOnlyWhileNothingWasWritten) {
  const fs::path folder =
      fs::temp_directory_path() / ("ostrel_Interrupt_" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const std::u16string target = (folder / "out.pdf").u16string();

  EXPECT_EQ(InChild([&] {
              CAtomicFile file;
              if (!file.Open(target) || !file.Write("new", 3)) return 2;
              ::raise(SIGINT);
              if (!InterruptRequested() || fs::exists(fs::path(file.TemporaryPath()))) return 3;
              return file.Commit() == FileWriteResult::kInterrupted ? 0 : 4;
            }),
            0);
  EXPECT_TRUE(fs::is_empty(folder)) << "no temporary, no target";
  EXPECT_EQ(InChild([] {
              ::raise(SIGINT);
              ::raise(SIGINT);
              return 0;
            }),
            kInterruptedExitCode);
  EXPECT_EQ(InChild([] {
              ::raise(SIGTERM);
              return 0;
            }),
            128 + SIGTERM);
  EXPECT_EQ(InChild([&] {
              if (ReplaceFileContents(target, "new", 3) != FileWriteResult::kOk) return 2;
              ::raise(SIGTERM);
              ::raise(SIGINT);
              ::raise(SIGINT);
              return InterruptRequested() ? 0 : 3;
            }),
            0)
      << "the file was written: the command ends on its own";
  EXPECT_TRUE(fs::exists(target));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ostrel::platform
#endif
