// ostrel-tool rewrite IN.pdf OUT.pdf [--password PW | --password-file FILE]
#include <memory>

#include "platform/File.h"
#include "tools/ostrel-tool/Rewrite.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

int RunRewrite(CToolContext& context, CArguments& arguments) {
  // The password options come out first, because Positionals rejects any option that is still in
  // the list.
  const std::optional<std::string> password = TakePassword(arguments);
  const std::vector<std::u16string> paths = arguments.Positionals(2);

  const platform::CProtectedInput guardInput(paths[0]);  // OUT may not be IN
  std::vector<uint8_t> input = ReadInputFile(paths[0]);

  CProgressPrinter progress(context);
  // Held by a unique_ptr because LeaveForExit takes ownership and may deliberately not free it.
  auto document = std::make_unique<pdf::CPdfDocument>(&progress);
  const RewriteResult result =
      RewriteDocument(*document, std::move(input), password.value_or(std::string()), paths[1]);
  progress.Finish();
  // Done before the switch, so that the outcomes that throw hand the document over as well.
  LeaveForExit(context, std::move(document));
  switch (result.outcome) {
    case RewriteOutcome::kRewritten:
      return kExitSuccess;
    case RewriteOutcome::kWrongPassword:
      // Whether a password was given picks the text: without one the message asks for it, with one
      // it says it is wrong.
      throw CToolError{WrongPasswordMessage(paths[0], password.has_value())};
    case RewriteOutcome::kCancelled:
      break;
  }
  throw CToolError{"cancelled"};
}

}  // namespace ostrel::tool
