// ostrel-tool: the PDF engine on the command line. See Commands.cpp for the subcommands.
#include <iostream>

#include "platform/Console.h"
#include "platform/Interrupt.h"
#include "tools/ostrel-tool/Commands.h"

// Under a leak checker every command frees what it made, so that a leak it reports is real.
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define OSTREL_LEAK_CHECKED 1
#endif
#endif

int main(int argc, char** argv) {
  ostrel::platform::InstallInterruptHandler();
  ostrel::platform::BufferStandardOutput();
  ostrel::tool::CToolContext context{std::cout, std::cerr, ostrel::platform::IsStderrTerminal()};
#ifndef OSTREL_LEAK_CHECKED
  context.endsWithCommand = true;
#endif
  const int code =
      ostrel::tool::RunTool(context, ostrel::platform::CommandLineArguments(argc, argv));
  std::cout.flush();
  return code;
}
