// ostrel-tool links FILE.pdf [--password PW | --password-file FILE] [--json]
#include <string>

#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/HyperlinkSource.h"
#include "tools/ostrel-tool/HyperlinkJob.h"
#include "tools/ostrel-tool/ToolJson.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {
namespace {

Json ToJson(const pdf::CPdfSearchResultList& results) {
  Json list = Json::array();
  for (size_t i = 0; i < results.size(); ++i) {
    const pdf::CPdfSearchResult& r = *results[i];
    Json item = {{"index", i},
                 {"kind", KindOf(r)},
                 {"source", std::string(pdf::SourceName(pdf::SourceOf(r)))},
                 {"page", r.GetPage()},
                 {"value", ToUtf8(r.GetValue())},
                 {"ids", r.GetIds()}};
    if (auto* link = dynamic_cast<const pdf::CAnnotatedHyperlink*>(&r)) {
      item["x"] = link->GetX();
      item["y"] = link->GetY();
    }
    list.push_back(std::move(item));
  }
  return list;
}

}  // namespace

// Options are taken out before Positionals is called, which leaves the path as the one argument
// expected.
int RunLinks(CToolContext& context, CArguments& arguments) {
  const std::optional<std::string> password = TakePassword(arguments);
  const bool json = arguments.TakeFlag(u"json");
  const std::vector<std::u16string> paths = arguments.Positionals(1);

  CProgressPrinter progress(context);
  COpenedDocument opened = OpenForHyperlinks(paths[0], password, &progress);
  const pdf::CPdfSearchResultList results = SearchHyperlinks(*opened.hyperlinks);
  // Ends the progress output before warnings and results are printed.
  progress.Finish();
  WarnOfUndecodablePages(context, "links", opened.hyperlinks->GetUndecodablePages());
  if (json) {
    PrintJson(context.out, ToJson(results));
  } else {
    for (size_t i = 0; i < results.size(); ++i) {
      // Tab-separated fields, one result per line; OneLine keeps a value from breaking that
      // layout.
      context.out << i << "\t" << KindOf(*results[i]) << "\t" << results[i]->GetPage() << "\t"
                  << OneLine(results[i]->GetValue()) << "\n";
    }
  }
  // The hyperlink object goes first because it refers to the document.
  LeaveForExit(context, std::move(opened.hyperlinks));
  LeaveForExit(context, std::move(opened.document));
  return kExitSuccess;
}

}  // namespace ostrel::tool
