// ostrel-tool list: runs the load job of a packed executable and prints its hyperlink table
// as the window shows it, in its sort order: row index, kind, page and value.
#include <cstdio>
#include <string>

#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {
namespace {

std::string JsonString(const std::u16string& text) {
  std::string out = "\"";
  for (unsigned char c : ToUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int RunList(CToolContext& context, CArguments& arguments) {
  const bool hideDuplicates = arguments.TakeFlag(u"hide-duplicates");
  const bool json = arguments.TakeFlag(u"json");
  const std::u16string packed = arguments.Positionals(1)[0];

  CToolSessionOwner owner(context);
  CRebrandSession& session = owner.CreateSession();
  if (const int code = owner.Load(packed); code != kExitSuccess) return code;
  CHyperlinkTable& table = session.Table();
  table.SetHideDuplicates(hideDuplicates);

  std::string out = json ? "[" : "";
  bool first = true;
  for (int row : table.VisibleRows()) {
    const char* kind = table.Row(row).annotated ? "link" : "text";
    const std::string page = ToUtf8(table.PageText(row));
    if (json) {
      out += first ? "\n" : ",\n";
      out += "  {\"row\": " + std::to_string(row) + ", \"kind\": \"" + kind +
             "\", \"page\": " + page + ", \"value\": " + JsonString(table.Row(row).value) + "}";
    } else {
      out += std::to_string(row) + "\t" + kind + "\t" + page + "\t" + ToUtf8(table.Row(row).value) +
             "\n";
    }
    first = false;
  }
  if (json) out += first ? "]\n" : "\n]\n";
  context.out << out;
  return kExitSuccess;
}

}  // namespace ostrel::tool
