/*
 * Looks up the first argument in a static table of subcommands and calls the function pointer
 * stored there, handing it the remaining arguments. The run functions may report failure by
 * throwing: RunTool turns the tool's own errors, the engine's and a failed allocation into text on
 * `context.err` and an exit code. Both usage texts are built from the same table, so a new row
 * shows up in the help by itself. The interrupt state is reset before the run and read after it,
 * which separates Ctrl-C from an ordinary failure.
 */
#include "tools/ostrel-tool/Commands.h"

#include <algorithm>
#include <new>

#include "pdf/objects/PdfExcpt.h"
#include "platform/Interrupt.h"
#include "tools/ostrel-tool/PhaseTimes.h"

namespace ostrel::tool {

// One declaration and one table line per subcommand.
int RunRewrite(CToolContext& context, CArguments& arguments);
int RunLinks(CToolContext& context, CArguments& arguments);
int RunReplace(CToolContext& context, CArguments& arguments);
int RunPack(CToolContext& context, CArguments& arguments);
int RunList(CToolContext& context, CArguments& arguments);
int RunPreview(CToolContext& context, CArguments& arguments);
int RunRebrand(CToolContext& context, CArguments& arguments);

// Built on the first call and kept for the life of the process, so RunTool can hold a pointer to
// an element.
const std::vector<CCommand>& Commands() {
  static const std::vector<CCommand> commands = {
      {"rewrite", "IN.pdf OUT.pdf [--password PW | --password-file FILE]",
       "load, re-protect and save a full rewrite, unchanged streams as stored", RunRewrite},
      {"links", "FILE.pdf [--password PW | --password-file FILE] [--json]",
       "list every hyperlink in search order: index, kind (link or text), page, value", RunLinks},
      {"replace",
       "IN.pdf OUT.pdf [--password PW | --password-file FILE] --set INDEX=VALUE [--set ...]",
       "give the hyperlinks with these indices (as links numbers them) new values and save",
       RunReplace},
      {"pack",
       "--exe BASE.exe --pdf DOC.pdf -o OUT.exe [--name NAME] [--password PW | --password-file "
       "FILE] "
       "[--allow all|I,J,K-L] [--sort 0-5] [--affiliate TEXT]",
       "append a package with the document and its rebrand mask to a copy of BASE.exe", RunPack},
      {"list", "PACKED.exe [--hide-duplicates] [--json]",
       "load a packed executable and print its hyperlink table (row, kind, page, value)", RunList},
      {"preview", "PACKED.exe OUT.pdf", "save the packed document unchanged", RunPreview},
      {"rebrand", "PACKED.exe OUT.pdf --set ROW=VALUE ... [--map OLD=NEW ...] [--hide-duplicates]",
       "give hyperlinks new values and save the rebranded document (exit 130 on Ctrl-C)",
       RunRebrand},
  };
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage: ostrel-tool COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const CCommand& command : Commands())
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  out << "\nExit codes: 0 success, 1 failure (the reason is printed), 2 wrong command line, 130 "
         "interrupted (Ctrl-C).\n";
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
  // These words count only as the first argument; a help flag after a subcommand is taken from
  // `rest` below.
  if (arguments[0] == u"--help" || arguments[0] == u"-h" || arguments[0] == u"help") {
    PrintUsage(context.out);
    return kExitSuccess;
  }
  const CCommand* command = nullptr;
  // The scan does not stop at a match, so names must be unique: of two equal ones the later row
  // would win.
  for (const CCommand& candidate : Commands())
    if (ToUtf8(arguments[0]) == candidate.name) command = &candidate;
  if (command == nullptr) {
    context.err << "ostrel-tool: unknown command '" << ToUtf8(arguments[0]) << "'\n";
    PrintUsage(context.err);
    return kExitUsage;
  }

  // `arguments` is not empty here, so begin() + 1 is valid. For `links a.pdf --json`, `rest` gets
  // `a.pdf` and `--json`.
  CArguments rest(std::vector<std::u16string>(arguments.begin() + 1, arguments.end()));
  const std::string prefix = std::string("ostrel-tool ") + command->name + ": ";
  platform::ResetInterrupt();
  // Handlers that only print fall through with this value; only a normal return of the run
  // function replaces it.
  int code = kExitFailure;
  try {
    if (rest.TakeFlag(u"help")) {
      PrintUsage(context.out, *command);
      return kExitSuccess;
    }
    code = command->run(context, rest);
    PrintPhaseTimes(context.err);
  } catch (const CUsageError& error) {
    context.err << prefix << error.message << "\n";
    PrintUsage(context.err, *command);
    return kExitUsage;
  } catch (const CToolError& error) {
    // After Ctrl-C the message is left out, as the interrupt line below gives the reason.
    if (!platform::InterruptRequested()) context.err << prefix << error.message << "\n";
  } catch (const pdf::PdfExcpt& error) {
    // The engine's message as worded, then what it knows beyond it, indented below.
    context.err << prefix << error.GetMessage() << "\n";
    const std::string detail = error.DescribeContext();
    // Prints one indented line per line of `detail`. For "a\nb", the first pass ends at 1 and
    // prints "a"; the second finds no newline, is clamped to the size 3, prints "b" and sets
    // `begin` to 4, which ends the loop. Empty text prints nothing.
    for (size_t begin = 0; begin < detail.size();) {
      const size_t end = std::min(detail.find('\n', begin), detail.size());
      context.err << "  " << detail.substr(begin, end - begin) << "\n";
      begin = end + 1;
    }
  } catch (const std::bad_alloc&) {
    context.err << prefix << "out of memory\n";
  }
  // Ctrl-C makes the work stop at its next check; what did not complete wrote nothing.
  if (code != kExitSuccess && platform::InterruptRequested()) {
    context.err << prefix << "interrupted, nothing was written\n";
    return kExitInterrupted;
  }
  return code;
}

}  // namespace ostrel::tool
