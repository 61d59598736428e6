/*
 * Answers the terminal question with isatty and builds the argument list from argv, decoding each
 * argument separately.
 */
#include "platform/Console.h"

#include <unistd.h>

#include "platform/Utf8.h"

namespace ostrel::platform {

bool IsStderrTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void BufferStandardOutput() {}

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i)
    arguments.push_back(BytesToEscapedUtf16(argv[i]));
  return arguments;
}

}  // namespace ostrel::platform
