// ostrel-tool preview: the extract job, which saves the packed document unchanged
// (protected again when it was protected).
#include <string>

#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {

int RunPreview(CToolContext& context, CArguments& arguments) {
  const std::vector<std::u16string> paths = arguments.Positionals(2);
  CToolSessionOwner owner(context, "preview");
  CRebrandSession& session = owner.CreateSession();
  if (const int code = owner.Load(paths[0]); code != kExitSuccess) return code;
  WarnOfUndecodablePages(context, "preview", session.UndecodablePages());
  if (platform::InterruptRequested()) return kExitInterrupted;
  if (!session.StartPreview(paths[1])) throw CToolError{"the extract job could not be started"};
  return owner.Finish();
}

}  // namespace ostrel::tool
