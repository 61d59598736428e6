// The subcommand table of ostrel-tool and its entry point.
#pragma once

#include <string>
#include <vector>

#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

struct CCommand {
  const char* name;
  const char* usage;    // the arguments, e.g. "IN.pdf OUT.pdf [--password PW]"
  const char* summary;  // one line
  // Runs the subcommand; returns the exit code. May throw CUsageError, CToolError, PdfExcpt.
  int (*run)(CToolContext& context, CArguments& arguments);
};

// Every subcommand, in the order of the usage text.
const std::vector<CCommand>& Commands();

// The usage text of the tool, or of one subcommand.
void PrintUsage(std::ostream& out);
void PrintUsage(std::ostream& out, const CCommand& command);

// Runs the tool on its arguments (without the program name): picks the subcommand, turns
// errors into messages on `context.err` ("ostrel-tool: " and the message) and returns the
// exit code. "--help" (alone or after a subcommand) prints usage on `context.out`.
int RunTool(CToolContext& context, const std::vector<std::u16string>& arguments);

}  // namespace ostrel::tool
