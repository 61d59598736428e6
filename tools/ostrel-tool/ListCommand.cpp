// ostrel-tool list: runs the load job of a packed executable and prints its hyperlink table
// as the window shows it, in its sort order: row index, kind, page (0 where the window shows a
// dash) and value.
#include <string>

#include "tools/ostrel-tool/ToolJson.h"
#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {

int RunList(CToolContext& context, CArguments& arguments) {
  const bool hideDuplicates = arguments.TakeFlag(u"hide-duplicates");
  const bool json = arguments.TakeFlag(u"json");
  const std::u16string packed = arguments.Positionals(1)[0];

  CToolSessionOwner owner(context, "list");
  CRebrandSession& session = owner.CreateSession();
  if (const int code = owner.Load(packed); code != kExitSuccess) return code;
  WarnOfUndecodablePages(context, "list", session.UndecodablePages());
  CHyperlinkTable& table = session.Table();
  table.SetHideDuplicates(hideDuplicates);

  Json rows = Json::array();
  for (int row : table.VisibleRows()) {
    const char* kind = table.Row(row).annotated ? "link" : "text";
    if (json) {
      rows.push_back({{"row", row},
                      {"kind", kind},
                      {"source", std::string(pdf::SourceName(table.Row(row).source))},
                      {"page", table.Row(row).result->GetPage()},
                      {"value", ToUtf8(table.Row(row).value)}});
    } else {
      context.out << row << "\t" << kind << "\t" << table.ShownPage(row) << "\t"
                  << OneLine(table.Row(row).value) << "\n";
    }
  }
  if (json) PrintJson(context.out, rows);
  return kExitSuccess;
}

}  // namespace ostrel::tool
