// What a console program needs from its environment.
#pragma once

#include <string>
#include <vector>

namespace ostrel::platform {

// True when the standard error stream is an interactive terminal (not a file or a pipe).
bool IsStderrTerminal();

// Gives standard output a large buffer unless it is an interactive console. Windows' C
// runtime writes to a character device (the NUL device too) unbuffered, one system call per
// piece of text, and Wine adds a console query to each: 14,000 lines of `links` into NUL took
// 10 s there. A console keeps its writes as they are. POSIX buffers already: nothing to do.
void BufferStandardOutput();

// The program's arguments after the program name, in UTF-16. POSIX: `argv` decoded from
// UTF-8, bytes that are not UTF-8 kept as U+DC80 to U+DCFF (BytesToEscapedUtf16), so that file
// names reach the file functions byte for byte. Windows: the process's own UTF-16 command line, so
// that names outside the ANSI code page survive (`argc` and `argv` are not used there).
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

}  // namespace ostrel::platform
