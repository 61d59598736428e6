// What every subcommand of ostrel-tool shares: the output streams, option parsing, progress
// on the terminal and the error and exit-code convention.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/PdfDocumentCallback.h"

namespace ostrel::tool {

// Exit codes: 0 success, 1 the operation failed (the engine's message is printed), 2 the
// command line was wrong (a usage text is printed).
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// Ctrl-C stopped the command before it wrote anything.
inline constexpr int kExitInterrupted = 130;

// Where a subcommand writes. `progress` is true when progress may be drawn on `err` (the
// real standard error is a terminal).
struct CToolContext {
  std::ostream& out;
  std::ostream& err;
  bool progress = false;
  // The process ends when the command returns (set by the program's main, never for commands
  // run in-process): what a command leaves to LeaveForExit is then not freed.
  bool endsWithCommand = false;
};

// Frees `object` now, or, when the process ends with the command, leaves it to the system,
// which takes the whole heap back at once: freeing a document block by block costs a third
// of the rewrite of one with 200,000 small objects. Call it only once the command's outputs
// are written and closed.
template <typename T>
void LeaveForExit(const CToolContext& context, std::unique_ptr<T> object) {
  if (context.endsWithCommand) static_cast<void>(object.release());
}

// A wrong command line; RunTool prints the message and the subcommand's usage, exit 2.
struct CUsageError {
  std::string message;
};

// A failure to report with exit 1 that is not an engine error (a file that cannot be read).
struct CToolError {
  std::string message;
};

// The arguments after the subcommand name. Options come as "--name VALUE" or "--name=VALUE"
// anywhere on the line; "--" ends the options.
class CArguments {
 public:
  explicit CArguments(std::vector<std::u16string> arguments);

  // Takes the option's value out (the last one given wins); nullopt when absent. A missing
  // value is a usage error. A name that starts with "-" is matched as spelled ("-o").
  std::optional<std::u16string> TakeOption(std::u16string_view name);
  // Takes every value of a repeatable option out, in the order given.
  std::vector<std::u16string> TakeOptions(std::u16string_view name);
  // Takes a flag out ("--name"); true when it was given.
  bool TakeFlag(std::u16string_view name);
  // The remaining arguments, which must be exactly `count` positionals: an option left over
  // or another count is a usage error.
  std::vector<std::u16string> Positionals(size_t count);

 private:
  std::vector<std::u16string> arguments_;
  bool optionsEnded_ = false;
};

// Text for the terminal and for engine calls: UTF-8.
std::string ToUtf8(std::u16string_view text);

// The value in UTF-8 with tab, CR, LF and the other control characters escaped (\t, \r, \n,
// \u00XX), so that one value stays on one line of the text output.
std::string OneLine(std::u16string_view value);

// A decimal number of at most nine digits (no sign, no spaces); nullopt otherwise.
std::optional<uint32_t> ParseDecimal(std::u16string_view text);

// The INDEX=VALUE argument of a repeatable option (--set): INDEX a decimal number, VALUE
// everything after the first "=" (it may hold "=" itself). Anything else, and an empty VALUE
// (EmptyValueError), is a usage error naming the option and the argument.
struct CIndexValue {
  uint32_t index = 0;
  std::u16string value;
};
CIndexValue ParseIndexValue(std::u16string_view argument, std::string_view option);

// The usage error for an argument that would give hyperlinks an empty value: the engine's own
// words for such a request, then what to do.
CUsageError EmptyValueError(std::string_view option, std::u16string_view argument);

// The whole file at `path`; a CToolError "cannot read PATH: REASON" when it cannot be read.
std::vector<uint8_t> ReadInputFile(const std::u16string& path);

// The password from "--password PW" or, so that it need not appear in the process list,
// from the first line of the file named by "--password-file FILE" (UTF-8). nullopt when
// neither is given; both at once is a usage error, an unreadable file a CToolError. Every
// subcommand that opens a document by its password takes both forms.
std::optional<std::string> TakePassword(CArguments& arguments);

// What the tool says when the document at `path` did not open: the password given is neither
// its user nor its owner password, or none was given for a protected document.
std::string WrongPasswordMessage(const std::u16string& path, bool passwordGiven);

// Warns on the error stream, as "ostrel-tool COMMAND: warning: page N: ...", of the pages whose
// content cannot be decoded: their text is not searched and they are saved as they are. The
// first ten are named one to a line, the others counted on one more line.
void WarnOfUndecodablePages(CToolContext& context, std::string_view command,
                            const std::set<int32_t>& pages);

// Draws "stage: NN%" on one line of the error stream while a document works (only when the
// context allows it); refuses every password request, and every progress report once Ctrl-C
// was pressed, which cancels the document's work.
class CProgressPrinter : public pdf::IPdfDocumentCallback {
 public:
  explicit CProgressPrinter(CToolContext& context) : context_(context) {}
  ~CProgressPrinter() override { Finish(); }

  bool ReportProgress(std::string_view stage, int percent) override;
  bool RequestPassword(pdf::CPdfDocument& document, std::string& out) override;
  // Ends the progress line, if one was drawn.
  void Finish();

 private:
  CToolContext& context_;
  std::string stage_;
  int percent_ = -1;
};

}  // namespace ostrel::tool
