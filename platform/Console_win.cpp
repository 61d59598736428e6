/*
 * Asks the C runtime and the console API about the standard streams, and splits the process's
 * command line itself.
 */
#include "platform/Console.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace ostrel::platform {

bool IsStderrTerminal() {
  return ::_isatty(::_fileno(stderr)) != 0;
}

void BufferStandardOutput() {
  DWORD mode = 0;
  // Succeeds only for a console, so files, pipes and NUL go on to the 64 KiB buffer.
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
  std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
}

std::vector<std::u16string> CommandLineArguments(int, char**) {
  std::vector<std::u16string> arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  // Each word is copied before the block holding them all is freed.
  for (int i = 1; i < count; ++i)
    arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
  ::LocalFree(words);
  return arguments;
}

}  // namespace ostrel::platform
