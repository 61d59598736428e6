// ostrel-tool rebrand: edits the hyperlink table as the window's in-place edit does, then
// runs the rebrand job.
#include <algorithm>
#include <string>
#include <vector>

#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "session/LayoutNote.h"
#include "session/ValueCheck.h"
#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {
namespace {

// The in-place edit of the window: begin, then end with the new text. A group leader's edit
// reaches its hidden duplicates.
void EditRow(CHyperlinkTable& table, int row, const std::u16string& value) {
  table.BeginEdit(row);
  table.EndEdit(row, value);
}

// --map OLD=NEW edits every listed row whose value is OLD. Addresses hold "=" themselves,
// so OLD is the shortest part of the argument before an "=" that some listed row has as value.
void ApplyMap(CHyperlinkTable& table, const std::u16string& argument) {
  for (size_t eq = argument.find(u'='); eq != std::u16string::npos;
       eq = argument.find(u'=', eq + 1)) {
    const std::u16string oldValue = argument.substr(0, eq);
    std::vector<int> rows;
    for (int row : table.VisibleRows()) {
      if (table.Row(row).value == oldValue) rows.push_back(row);
    }
    if (rows.empty()) continue;
    if (eq + 1 == argument.size()) throw EmptyValueError("map", argument);
    for (int row : rows)
      EditRow(table, row, argument.substr(eq + 1));
    return;
  }
  throw CUsageError{"no listed hyperlink matches --map " + ToUtf8(argument)};
}

}  // namespace

int RunRebrand(CToolContext& context, CArguments& arguments) {
  const bool hideDuplicates = arguments.TakeFlag(u"hide-duplicates");
  const std::vector<std::u16string> sets = arguments.TakeOptions(u"set");
  const std::vector<std::u16string> maps = arguments.TakeOptions(u"map");
  const std::vector<std::u16string> paths = arguments.Positionals(2);
  std::vector<CIndexValue> edits;
  for (const std::u16string& argument : sets)
    edits.push_back(ParseIndexValue(argument, "set"));
  for (const std::u16string& argument : maps) {
    if (argument.find(u'=') == std::u16string::npos)
      throw CUsageError{"bad --map " + ToUtf8(argument)};
  }

  CToolSessionOwner owner(context, "rebrand");
  CRebrandSession& session = owner.CreateSession();
  if (const int code = owner.Load(paths[0]); code != kExitSuccess) return code;
  WarnOfUndecodablePages(context, "rebrand", session.UndecodablePages());
  CHyperlinkTable& table = session.Table();
  table.SetHideDuplicates(hideDuplicates);
  for (const std::u16string& argument : maps)
    ApplyMap(table, argument);
  for (const CIndexValue& edit : edits) {
    const int row = static_cast<int>(edit.index);
    const std::vector<int>& visible = table.VisibleRows();
    if (std::find(visible.begin(), visible.end(), row) == visible.end()) {
      throw CUsageError{"row " + std::to_string(row) + " is not listed"};
    }
    EditRow(table, row, edit.value);
  }
  // Never silent: say which values go into the fallback font (the job refuses those that
  // no font can write, with their characters named).
  for (int row = 0; row < table.RowCount(); ++row) {
    if (!HasFinding(table.FindingsOfRow(row), CValueFinding::Cause::kFallbackFont)) continue;
    context.err << "ostrel-tool rebrand: note: row " << row << " (" << ToUtf8(table.Row(row).value)
                << ") is written in the fallback font Helvetica on page "
                << table.Row(row).result->GetPage()
                << ": the page's font lacks some of its characters\n";
  }
  // And what the layout around each new typed value will be, before anything is saved.
  for (int row = 0; row < table.RowCount(); ++row) {
    const auto* typed = dynamic_cast<const pdf::CPlainTextHyperlink*>(table.Row(row).result);
    if (typed == nullptr || !table.Row(row).IsChanged()) continue;
    for (const pdf::CReplacementNote& note : LayoutNotesOf(
             typed->Fit(table.Row(row).value), table.Row(row).value, typed->GetPage(), 0)) {
      context.err << "ostrel-tool rebrand: note: page " << note.page << ", row " << row << ": "
                  << LayoutNoteText(note) << "\n";
    }
  }
  if (platform::InterruptRequested()) return kExitInterrupted;
  if (!session.StartRebrand(paths[1])) throw CToolError{"the rebrand job could not be started"};
  return owner.Finish();
}

}  // namespace ostrel::tool
