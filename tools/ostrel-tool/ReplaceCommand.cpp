// ostrel-tool replace IN.pdf OUT.pdf [--password PW | --password-file FILE]
//     --set INDEX=VALUE [--set ...]
#include <map>
#include <string>

#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "platform/File.h"
#include "session/LayoutNote.h"
#include "tools/ostrel-tool/HyperlinkJob.h"
#include "tools/ostrel-tool/ToolSupport.h"

namespace ostrel::tool {

int RunReplace(CToolContext& context, CArguments& arguments) {
  const std::optional<std::string> password = TakePassword(arguments);
  const std::vector<std::u16string> settings = arguments.TakeOptions(u"set");
  const std::vector<std::u16string> paths = arguments.Positionals(2);
  if (settings.empty()) throw CUsageError{"nothing to replace: give --set INDEX=VALUE"};
  std::map<size_t, std::u16string> values;
  for (const std::u16string& setting : settings) {
    auto [index, value] = ParseIndexValue(setting, "set");
    if (!values.emplace(index, value).second)
      throw CUsageError{"index " + std::to_string(index) + " is set twice"};
  }

  const platform::CProtectedInput guardInput(paths[0]);  // OUT may not be IN
  CProgressPrinter progress(context);
  COpenedDocument opened = OpenForHyperlinks(paths[0], password, &progress);
  const pdf::CPdfSearchResultList results = SearchHyperlinks(*opened.hyperlinks);
  progress.Finish();  // the warnings below it, the save's progress on a line of its own
  WarnOfUndecodablePages(context, "replace", opened.hyperlinks->GetUndecodablePages());
  std::vector<pdf::CPdfReplacementRequest> requests;
  std::vector<size_t> indices;  // by request: its index as links numbers it
  for (const auto& [index, value] : values) {
    if (index >= results.size()) {
      throw CUsageError{"no link with index " + std::to_string(index) + " (the document has " +
                        std::to_string(results.size()) + ", see ostrel-tool links)"};
    }
    requests.emplace_back(*results[index]);
    requests.back().SetReplacement(value);
    indices.push_back(index);
  }
  opened.hyperlinks->Replace(requests);
  // Never silent: a value the page's font cannot write is saved, but in another font.
  for (const size_t k : opened.hyperlinks->GetFallbackReplacements()) {
    context.err << "ostrel-tool replace: note: " << ToUtf8(requests[k].GetReplacement())
                << " is written in the fallback font Helvetica on page " << requests[k].GetPage()
                << ": the page's font lacks some of its characters\n";
  }
  for (const pdf::CReplacementNote& note : opened.hyperlinks->GetReplacementNotes()) {
    context.err << "ostrel-tool replace: note: page " << note.page << ", row "
                << indices[note.request] << ": " << LayoutNoteText(note) << "\n";
  }
  const bool saved = SaveProtectedAsOpened(opened, paths[1]);
  progress.Finish();
  LeaveForExit(context, std::move(opened.hyperlinks));
  LeaveForExit(context, std::move(opened.document));
  if (!saved) throw CToolError{"cancelled"};
  return kExitSuccess;
}

}  // namespace ostrel::tool
