// What a console program needs from its environment.
#pragma once

#include <string>
#include <vector>

namespace ostrel::platform {

// True when the standard error stream is an interactive terminal (not a file or a pipe).
bool IsStderrTerminal();

// The program's arguments after the program name, in UTF-16. POSIX: `argv` decoded from
// UTF-8, bytes that are not UTF-8 kept as U+DC80 to U+DCFF (BytesToEscapedUtf16), so that file
// names reach the file functions byte for byte. Windows: the process's own UTF-16 command line, so
// that names outside the ANSI code page survive (`argc` and `argv` are not used there).
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

}  // namespace ostrel::platform
