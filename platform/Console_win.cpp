#include "platform/Console.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace ostrel::platform {

bool IsStderrTerminal() {
  return ::_isatty(::_fileno(stderr)) != 0;
}

std::vector<std::u16string> CommandLineArguments(int, char**) {
  std::vector<std::u16string> arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i)
    arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
  ::LocalFree(words);
  return arguments;
}

}  // namespace ostrel::platform
