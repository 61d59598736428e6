// ostrel-tool: the PDF engine on the command line. See Commands.cpp for the subcommands.
#include <iostream>

#include "platform/Console.h"
#include "platform/Interrupt.h"
#include "tools/ostrel-tool/Commands.h"

int main(int argc, char** argv) {
  ostrel::platform::InstallInterruptHandler();
  ostrel::tool::CToolContext context{std::cout, std::cerr, ostrel::platform::IsStderrTerminal()};
  const int code =
      ostrel::tool::RunTool(context, ostrel::platform::CommandLineArguments(argc, argv));
  std::cout.flush();
  return code;
}
