#include "tools/ostrel-tool/Commands.h"

#include <new>

#include "pdf/objects/PdfExcpt.h"

namespace ostrel::tool {

// One declaration and one table line per subcommand.
int RunRewrite(CToolContext& context, CArguments& arguments);
int RunLinks(CToolContext& context, CArguments& arguments);
int RunReplace(CToolContext& context, CArguments& arguments);

const std::vector<CCommand>& Commands() {
  static const std::vector<CCommand> commands = {
      {"rewrite", "IN.pdf OUT.pdf [--password PW]",
       "load, inflate and deflate every stream, re-protect and save a full rewrite", RunRewrite},
      {"links", "FILE.pdf [--password PW] [--json]",
       "list every hyperlink in search order: index, kind (link or text), page, value", RunLinks},
      {"replace", "IN.pdf OUT.pdf [--password PW] --set INDEX=VALUE [--set ...]",
       "give the hyperlinks with these indices (as links numbers them) new values and save",
       RunReplace},
  };
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage: ostrel-tool COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const CCommand& command : Commands())
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  out << "\nExit codes: 0 success, 1 failure (the reason is printed), 2 wrong command line.\n";
}

void PrintUsage(std::ostream& out, const CCommand& command) {
  out << "usage: ostrel-tool " << command.name << " " << command.usage << "\n  " << command.summary
      << "\n";
}

int RunTool(CToolContext& context, const std::vector<std::u16string>& arguments) {
  if (arguments.empty()) {
    PrintUsage(context.err);
    return kExitUsage;
  }
  if (arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
    PrintUsage(context.out);
    return kExitSuccess;
  }
  const CCommand* command = nullptr;
  for (const CCommand& candidate : Commands())
    if (ToUtf8(arguments[0]) == candidate.name) command = &candidate;
  if (command == nullptr) {
    context.err << "ostrel-tool: unknown command '" << ToUtf8(arguments[0]) << "'\n";
    PrintUsage(context.err);
    return kExitUsage;
  }

  CArguments rest(std::vector<std::u16string>(arguments.begin() + 1, arguments.end()));
  try {
    if (rest.TakeFlag(u"help")) {
      PrintUsage(context.out, *command);
      return kExitSuccess;
    }
    return command->run(context, rest);
  } catch (const CUsageError& error) {
    context.err << "ostrel-tool " << command->name << ": " << error.message << "\n";
    PrintUsage(context.err, *command);
    return kExitUsage;
  } catch (const CToolError& error) {
    context.err << "ostrel-tool " << command->name << ": " << error.message << "\n";
  } catch (const pdf::PdfExcpt& error) {
    context.err << "ostrel-tool " << command->name << ": " << error.GetMessage() << "\n";
  } catch (const std::bad_alloc&) {
    context.err << "ostrel-tool " << command->name << ": out of memory\n";
  }
  return kExitFailure;
}

}  // namespace ostrel::tool
