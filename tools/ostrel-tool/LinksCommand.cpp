// ostrel-tool links FILE.pdf [--password PW] [--json]
#include <cstdio>
#include <string>

#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "tools/ostrel-tool/HyperlinkJob.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {
namespace {

// The value with its control characters escaped, so that one result stays one line.
std::string Escaped(const std::u16string& value, bool json) {
  std::string out;
  for (char c : ToUtf8(value)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (json && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

void PrintJson(std::ostream& out, const pdf::CPdfSearchResultList& results) {
  out << "[";
  for (size_t i = 0; i < results.size(); ++i) {
    const pdf::CPdfSearchResult& r = *results[i];
    out << (i ? ",\n " : "\n ") << "{\"index\": " << i << ", \"kind\": \"" << KindOf(r)
        << "\", \"page\": " << r.GetPage() << ", \"value\": \"" << Escaped(r.GetValue(), true)
        << "\", \"ids\": [";
    for (size_t k = 0; k < r.GetIds().size(); ++k)
      out << (k ? ", " : "") << r.GetIds()[k];
    out << "]";
    if (auto* link = dynamic_cast<const pdf::CAnnotatedHyperlink*>(&r))
      out << ", \"x\": " << link->GetX() << ", \"y\": " << link->GetY();
    out << "}";
  }
  out << (results.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunLinks(CToolContext& context, CArguments& arguments) {
  const std::optional<std::u16string> password = arguments.TakeOption(u"password");
  const bool json = arguments.TakeFlag(u"json");
  const std::vector<std::u16string> paths = arguments.Positionals(1);

  CProgressPrinter progress(context);
  COpenedDocument opened = OpenForHyperlinks(paths[0], password, &progress);
  const pdf::CPdfSearchResultList results = SearchHyperlinks(*opened.document);
  progress.Finish();
  if (json) {
    PrintJson(context.out, results);
    return kExitSuccess;
  }
  for (size_t i = 0; i < results.size(); ++i) {
    context.out << i << "\t" << KindOf(*results[i]) << "\t" << results[i]->GetPage() << "\t"
                << Escaped(results[i]->GetValue(), false) << "\n";
  }
  return kExitSuccess;
}

}  // namespace ostrel::tool
