/*
 * Runs shell commands through a pipe and hands back their merged output and exit code, with a
 * quoting helper for arguments and a qpdf probe that is itself such a run.
 */
#include "tests/support/Command.h"

#include <cstdio>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace ostrel::test {

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
#ifndef _WIN32
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    result.output.append(chunk, got);
  // pclose returns a wait status, so the exit code has to be unpacked from it.
  const int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
  (void)command;
#endif
  return result;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool QpdfAvailable() {
#ifdef _WIN32
  return false;
#else
  // A shell that cannot find qpdf exits with 127, so a missing program also gives false.
  return RunCommand("qpdf --version").code == 0;
#endif
}

}  // namespace ostrel::test
