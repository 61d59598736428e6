// Running a peer program (qpdf, pdftotext, ...) from a whole-document test and reading what it
// printed.
#pragma once

#include <string>

namespace ostrel::test {

struct CommandResult {
  int code = -1;       // the exit code; -1 when the command could not be run or was killed
  std::string output;  // standard output and standard error together
};

// Runs `command` through the shell. On Windows nothing is run (code -1).
CommandResult RunCommand(const std::string& command);

// `text` quoted for the POSIX shell: in single quotes, each ' written as '\''.
std::string ShellQuote(const std::string& text);

// Whether qpdf can be run (never on Windows).
bool QpdfAvailable();

}  // namespace ostrel::test
