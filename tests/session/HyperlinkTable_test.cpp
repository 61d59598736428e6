/*
 * Drives a CHyperlinkTable through building, sorting, folding duplicates, editing, undoing and
 * building requests, and checks the outcome through its public queries. Search results made from
 * short specs go into BuildRows, which gives them row numbers in result order; sorting and folding
 * alter only which numbers VisibleRows returns and in what order. The longer scenarios are lists
 * of steps run one after another on a single table, so a step depends on what the earlier ones
 * left. Other tests call the table directly, one of them with a recording view attached to see
 * when the table asks for a re-sort instead of doing it.
 */
#include "session/HyperlinkTable.h"

#include <functional>

#include <gtest/gtest.h>

#include "pdf/hyperlinks/ActionHyperlink.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "session/TextConversion.h"

namespace ostrel {
namespace {

// Records what the table asks its view to do.
class CRecordingView : public IHyperlinkTableView {
 public:
  void OnRowsReset() override { ++resets; }
  // Appends rather than replaces, so a row reported twice appears twice, in order of arrival.
  // ValueSortWaitsForTheEditToFinish relies on this when it expects {1, 1}.
  void OnRowsChanged(const std::vector<int>& rows) override {
    changed.insert(changed.end(), rows.begin(), rows.end());
  }
  void OnResortRequested() override { ++resorts; }
  void OnSortArrowChanged() override { ++arrows; }

  // The counters are never cleared, so expectations on them are totals since the view was created,
  // not counts for the last call.
  int resets = 0;
  int resorts = 0;
  int arrows = 0;
  std::vector<int> changed;
};

// Input for one search result. The url is only pointed to, so it must outlive the spec; the tests
// pass string literals.
struct ResultSpec {
  const char16_t* url;
  bool annotated;
  int page;
};

// Builds the results in spec order with ids counting up from 10, so the result at index n has the
// single id 10 + n. The request test uses this to tell which row a request came from.
pdf::CPdfSearchResultList MakeResults(const std::vector<ResultSpec>& specs) {
  pdf::CPdfSearchResultList results;
  int id = 10;
  for (const ResultSpec& given : specs) {
    std::unique_ptr<pdf::CPdfSearchResult> result;
    // The concrete class carries the difference between a link annotation and page text; the
    // result type set below is the same for both.
    if (given.annotated) {
      result = std::make_unique<pdf::CAnnotatedHyperlink>();
    } else {
      result = std::make_unique<pdf::CPlainTextHyperlink>();
    }
    result->SetValue(given.url);
    result->SetType(pdf::kResultHyperlink);
    result->SetPage(given.page);
    result->SetIds({id++});
    results.push_back(std::move(result));
  }
  return results;
}

// One step of a scenario and what the table shows after it: the visible rows in order,
// every row's value and, for the visible rows, their state images.
struct Step {
  const char* what;
  // Runs on the table as the previous step left it, so inserting or removing a step can change
  // what later steps should expect.
  std::function<void(CHyperlinkTable&)> act;
  // Row numbers, not screen positions: {2, 1, 0} means that row 2 is shown first.
  std::vector<int> visible;
  // Indexed by row number and includes hidden rows, which is how a step proves that folding left a
  // duplicate's value alone.
  std::vector<std::u16string> values;
  // An empty list skips the image check. The steps write 0 for an unchanged row and 2 for a
  // changed one.
  std::vector<int> images;  // state image of each visible row, in visible order
};

// Builds one table, sorts it once and then applies the steps, comparing the whole visible order
// and all values after each. No view is attached, so the table re-sorts by itself whenever a step
// calls for it.
void RunSteps(const std::vector<ResultSpec>& specs, int sortMode, const std::vector<Step>& steps) {
  const pdf::CPdfSearchResultList results = MakeResults(specs);
  CHyperlinkTable table;
  table.SetSortMode(sortMode);
  table.BuildRows(results);
  table.ApplySort();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(table);
    EXPECT_EQ(table.VisibleRows(), step.visible);
    std::vector<std::u16string> values;
    for (int row = 0; row < table.RowCount(); ++row)
      values.push_back(table.Row(row).value);
    EXPECT_EQ(values, step.values);
    if (!step.images.empty()) {
      // The scenarios' values are letters, not addresses: their warning marks stand for the
      // tick here (marks have a test of their own).
      std::vector<int> images;
      for (int row : table.VisibleRows()) {
        const int image = table.StateImage(row);
        // Only the warning is mapped. A note or refused image would still fail the comparison, and
        // the editing image shows up here if a step leaves an edit open.
        images.push_back(image == CHyperlinkTable::kImageWarning ? CHyperlinkTable::kImageChanged
                                                                 : image);
      }
      EXPECT_EQ(images, step.images);
    }
  }
}

// The step runs after this function has returned, so the flag is captured by value; the same holds
// for the text and row numbers in the helpers below.
auto Hide(bool on) {
  return [on](CHyperlinkTable& t) { t.SetHideDuplicates(on); };
}
// A whole edit as a user makes it. Passing nullopt abandons it, which still has to return true
// from EndEdit. The text offered by BeginEdit is the row's own value, also on a folded row whose
// members differ.
auto Edit(int row, std::optional<std::u16string> text,
          CHyperlinkTable::EditEnd how = CHyperlinkTable::EditEnd::kConfirmed) {
  return [row, text, how](CHyperlinkTable& t) {
    EXPECT_EQ(t.BeginEdit(row), t.Row(row).value);
    EXPECT_EQ(t.StateImage(row), CHyperlinkTable::kImageEditing);
    EXPECT_TRUE(t.EndEdit(row, text, how));
  };
}
// The flag is the result expected from UndoChange: true when there was a change to take back,
// false when the row was already unchanged.
auto Undo(int row, bool undone) {
  return [row, undone](CHyperlinkTable& t) { EXPECT_EQ(t.UndoChange(row), undone); };
}
void Nothing(CHyperlinkTable&) {}

// The smallest set with a duplicate: rows 0 and 2 share an address but differ in kind and page,
// and row 1 stands between them, so grouping can't depend on neighbouring rows. Their ids are 10,
// 11 and 12.
const std::vector<ResultSpec> kABA = {{u"A", true, 1}, {u"B", true, 1}, {u"A", false, 2}};

TEST(HyperlinkTable, GroupsByUrlText) {
  const pdf::CPdfSearchResultList results = MakeResults(kABA);
  CHyperlinkTable table;
  table.BuildRows(results);
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.Row(0).group, 0);
  EXPECT_EQ(table.Row(1).group, 1);
  EXPECT_EQ(table.Row(2).group, 0) << "annotation and page text with one address are one group";
  EXPECT_EQ(table.KindImage(0), CHyperlinkTable::kImageAnnotation);
  EXPECT_EQ(table.KindImage(2), CHyperlinkTable::kImagePlainText);
  EXPECT_EQ(table.PageText(2), u"2");
  EXPECT_FALSE(table.HideDuplicates());
}

// The central case is a group whose members disagree. After row 2 becomes Y and the table is
// folded, row 0 still holds A but shows the changed image on behalf of row 2. Ending an edit
// implicitly with the same A leaves Y in place, while confirming that same A overwrites it, so all
// images return to 0. Once unfolded, an edit touches just its own row: Z on row 0 leaves row 2 at
// X.
TEST(HyperlinkTable, FoldingNeverChangesAValueAndAFoldedEditSetsTheGroup) {
  RunSteps(
      kABA, 0,
      {
          {"built", Nothing, {0, 1, 2}, {u"A", u"B", u"A"}, {0, 0, 0}},
          {"edit the duplicate while shown",
           Edit(2, u"Y"),
           {0, 1, 2},
           {u"A", u"B", u"Y"},
           {0, 0, 2}},
          {"hiding keeps the duplicate's value; the folded row shows the group changed",
           Hide(true),
           {0, 1},
           {u"A", u"B", u"Y"},
           {2, 0}},
          {"hiding again changes nothing", Hide(true), {0, 1}, {u"A", u"B", u"Y"}, {}},
          {"showing brings the edit back", Hide(false), {0, 1, 2}, {u"A", u"B", u"Y"}, {0, 0, 2}},
          {"fold again", Hide(true), {0, 1}, {u"A", u"B", u"Y"}, {2, 0}},
          {"a folded edit ended by the focus leaving, unchanged, spreads nothing",
           Edit(0, u"A", CHyperlinkTable::EditEnd::kImplicit),
           {0, 1},
           {u"A", u"B", u"Y"},
           {2, 0}},
          {"Enter on a folded row sets every member to the value shown",
           Edit(0, u"A"),
           {0, 1},
           {u"A", u"B", u"A"},
           {0, 0}},
          {"a folded edit sets every member", Edit(0, u"X"), {0, 1}, {u"X", u"B", u"X"}, {2, 0}},
          {"showing brings the duplicate back, changed",
           Hide(false),
           {0, 1, 2},
           {u"X", u"B", u"X"},
           {2, 0, 2}},
          {"showing again adds nothing", Hide(false), {0, 1, 2}, {u"X", u"B", u"X"}, {}},
          {"shown, a leader's edit stays its own",
           Edit(0, u"Z"),
           {0, 1, 2},
           {u"Z", u"B", u"X"},
           {2, 0, 2}},
          {"abandoned edit keeps the value",
           Edit(1, std::nullopt),
           {0, 1, 2},
           {u"Z", u"B", u"X"},
           {2, 0, 2}},
          {"editing back to the URL is unchanged",
           Edit(2, u"A"),
           {0, 1, 2},
           {u"Z", u"B", u"A"},
           {2, 0, 0}},
          {"undoing one row's change leaves the others",
           Undo(0, true),
           {0, 1, 2},
           {u"A", u"B", u"A"},
           {0, 0, 0}},
          {"an unchanged row has nothing to undo",
           Undo(1, false),
           {0, 1, 2},
           {u"A", u"B", u"A"},
           {0, 0, 0}},
          {"a folded row's undo takes back its whole group",
           [](CHyperlinkTable& t) {
             // EndEdit is called without BeginEdit, which the table accepts. Row 0 itself still
             // holds A here, so the undo can only return true because the hidden row 2 was changed
             // to W.
             t.EndEdit(2, u"W");
             t.SetHideDuplicates(true);
             EXPECT_TRUE(t.UndoChange(0));
           },
           {0, 1},
           {u"A", u"B", u"A"},
           {0, 0}},
          {"unfold", Hide(false), {0, 1, 2}, {u"A", u"B", u"A"}, {0, 0, 0}},
          {"change two rows again",
           [](CHyperlinkTable& t) {
             // Both rows are visible, so these are two separate edits, and the reset that follows
             // has to restore more than one row.
             t.EndEdit(0, u"Z");
             t.EndEdit(2, u"X");
           },
           {0, 1, 2},
           {u"Z", u"B", u"X"},
           {2, 0, 2}},
          {"reset",
           [](CHyperlinkTable& t) { t.ResetValues(); },
           {0, 1, 2},
           {u"A", u"B", u"A"},
           {0, 0, 0}},
      });
}

// Group A consists of rows 0, 2 and 3 on pages 3, 1 and 1, so its first page differs from its
// leader's page and one page occurs twice.
TEST(HyperlinkTable, FoldedRowShowsWhetherItsMembersDifferAndTheirPages) {
  const pdf::CPdfSearchResultList results =
      MakeResults({{u"A", true, 3}, {u"B", true, 2}, {u"A", false, 1}, {u"A", false, 1}});
  CHyperlinkTable table;
  table.BuildRows(results);
  EXPECT_FALSE(table.HasChanges());
  table.EndEdit(2, u"Y");
  EXPECT_TRUE(table.HasChanges());
  EXPECT_FALSE(table.ValueVaries(0)) << "shown rows never vary";
  EXPECT_EQ(table.PageText(0), u"3");
  table.SetHideDuplicates(true);
  EXPECT_TRUE(table.ValueVaries(0));
  EXPECT_FALSE(table.ValueVaries(1));
  EXPECT_EQ(table.PageText(0), u"1") << "the group's first page, not its leader's";
  // Page 1 is listed once although rows 2 and 3 are both on it, and the pages come in ascending
  // order even though the leader's page is 3.
  EXPECT_EQ(table.PagesShownBy(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(table.RowsShownBy(0), (std::vector<int>{0, 2, 3}));
  // Folded, this writes Y to rows 0, 2 and 3. Row 2 already had it, so the members now agree and
  // the row no longer varies.
  table.EndEdit(0, u"Y");
  EXPECT_FALSE(table.ValueVaries(0));
  // Sorted by page, the folded row goes by the page it shows (1), before B's page 2.
  table.ApplySort();
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 1}));
  // The table already sorts by page ascending, so this click flips the direction: B on page 2 now
  // comes before the group shown as page 1.
  table.SortByPageColumn();
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{1, 0}));
}

// A bookmark, a form field, the document's or a page's action is a link a reader follows:
// it shows the link image and sorts with the links, the hint over its kind names where it
// is, and one without a page shows a dash (a folded row shows its members' first page).
TEST(HyperlinkTable, ActionRowsAreLinksThatNameTheirSource) {
  using pdf::HyperlinkSource;
  struct Case {
    HyperlinkSource source;
    int page;
    const char16_t* tooltip;
    const char16_t* pageText;
  } cases[] = {
      {HyperlinkSource::kOutline, 0, u"This is a Hyperlink in a Bookmark", u"\u2014"},
      {HyperlinkSource::kWidget, 2, u"This is a Hyperlink in a Form Field", u"2"},
      {HyperlinkSource::kDocument, 0, u"This is a Hyperlink the Document Opens", u"\u2014"},
      {HyperlinkSource::kPage, 3, u"This is a Hyperlink the Page Opens", u"3"},
  };
  // These two ordinary results take rows 0 and 1, so the action rows start at row 2 in the order
  // of the cases. The loop below relies on that offset.
  pdf::CPdfSearchResultList results = MakeResults({{u"www.typed", false, 1}, {u"A", true, 1}});
  for (const Case& c : cases) {
    auto action = std::make_unique<pdf::CActionHyperlink>();
    action->SetSource(c.source);
    action->SetValue(u"A");
    // Page 0 means that the action belongs to no page. PageText then gives a dash instead of the
    // number.
    action->SetPage(c.page);
    results.push_back(std::move(action));
  }
  CHyperlinkTable table;
  table.BuildRows(results);
  EXPECT_EQ(table.KindTooltip(0), u"This is a Plain Text Url");
  EXPECT_EQ(table.KindTooltip(1), u"This is a Hyperlink");
  for (int row = 2; row < table.RowCount(); ++row) {
    const Case& c = cases[row - 2];
    SCOPED_TRACE(row);
    EXPECT_TRUE(table.Row(row).annotated);
    EXPECT_EQ(table.KindImage(row), CHyperlinkTable::kImageAnnotation);
    EXPECT_EQ(table.KindTooltip(row), c.tooltip);
    EXPECT_EQ(table.PageText(row), c.pageText);
  }
  table.SetSortMode(static_cast<int>(SortMode::TypePlainFirst));
  table.ApplySort();
  // Row 0 is the only plain text and leads. The five link rows tie, and ties run backwards in this
  // mode, giving 5 down to 1.
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 5, 4, 3, 2, 1}));
  // Folded, the group of A shows the first page a member has.
  table.SetHideDuplicates(true);
  // The members' pages are 1, 0, 2, 0 and 3. The zeros must not win as the lowest number, or the
  // group would show a dash.
  EXPECT_EQ(table.PageText(1), u"1");
}

// A row's findings come from its value (a folded row's from its members'), and its mark is
// that of the worst: refused before warned before noted before the plain tick.
TEST(HyperlinkTable, RowsAreMarkedByTheWorstFindingOfTheirValues) {
  const pdf::CPdfSearchResultList results = MakeResults({{u"http://a.test", false, 1},
                                                         {u"http://a.test", false, 2},
                                                         {u"http://a.test", false, 3},
                                                         {u"http://l.test", true, 1}});
  // Stops at 3 because the last result is an annotation, for which this downcast would be
  // undefined. The repertoire holds just the characters of the original address, so any other
  // letter has to come from another font.
  for (int i = 0; i < 3; ++i)
    static_cast<pdf::CPlainTextHyperlink&>(*results[i])
        .SetFontRepertoire(pdf::CFontRepertoire::Exactly(u"http:/.aest"));
  CHyperlinkTable table;
  table.BuildRows(results);
  using Cause = CValueFinding::Cause;
  // Reads the table anew on each call and keeps the order of Findings, so comparing the vectors
  // also checks that the worst cause comes first.
  const auto causes = [&](int row) {
    std::vector<Cause> found;
    for (const CValueFinding& f : table.Findings(row))
      found.push_back(f.cause);
    return found;
  };
  EXPECT_TRUE(table.Findings(0).empty()) << "a row's own address is what the document holds";
  EXPECT_EQ(table.StateImage(0), CHyperlinkTable::kImageUnchanged);
  // The added slash is in the repertoire and the value is still an address, so the edit brings no
  // finding and gets the plain tick.
  table.EndEdit(0, u"http://a.test/");
  EXPECT_EQ(table.StateImage(0), CHyperlinkTable::kImageChanged);
  table.EndEdit(1, u"http://a.test/Q");  // Q is not in the page's font: Helvetica writes it
  EXPECT_EQ(causes(1), std::vector<Cause>{Cause::kFallbackFont});
  EXPECT_EQ(table.StateImage(1), CHyperlinkTable::kImageNote);
  table.EndEdit(2, u"\u4F8B");  // no font has it, and it is no address either
  EXPECT_EQ(causes(2), (std::vector<Cause>{Cause::kUnwritable, Cause::kNotAnAddress}));
  EXPECT_EQ(table.Findings(2).front().text,
            u"Cannot be saved: no font on page 3 has \u4F8B (U+4F8B)");
  EXPECT_EQ(table.StateImage(2), CHyperlinkTable::kImageRefused);
  table.EndEdit(3, u"www.l.test");  // a link annotation's target needs its scheme
  EXPECT_EQ(causes(3), std::vector<Cause>{Cause::kNotAnAddress});
  EXPECT_EQ(table.StateImage(3), CHyperlinkTable::kImageWarning);
  // Rows 1 and 3 have findings too, but a note or a warning doesn't stop a value from being saved;
  // only an unwritable one is listed.
  EXPECT_EQ(table.RefusedRows(), std::vector<int>{2});

  // Folded, the row speaks for its members: each cause once, the worst first.
  table.SetHideDuplicates(true);
  // Row 0's own value has no finding. The font note comes from row 1 and the other two from row 2,
  // so the order follows severity and not row number.
  EXPECT_EQ(causes(0),
            (std::vector<Cause>{Cause::kUnwritable, Cause::kNotAnAddress, Cause::kFallbackFont}));
  EXPECT_EQ(table.StateImage(0), CHyperlinkTable::kImageRefused);
  // What typing a value on it would bring: the same for every member.
  EXPECT_EQ(table.FindingsIfSet(0, u"http://a.test/x").size(), 1u) << "x: Helvetica";
  EXPECT_TRUE(table.FindingsIfSet(0, u"http://a.test/").empty());
  // Setting the folded row also replaces the unwritable value in hidden row 2, which is what
  // empties the refused list. The letter t is in the repertoire, so no note remains.
  table.EndEdit(0, u"http://a.test/t");
  EXPECT_TRUE(table.RefusedRows().empty());
  EXPECT_EQ(table.StateImage(0), CHyperlinkTable::kImageChanged);
}

// Unfolding appends the returning rows and then applies the current sort, so the append shows only
// when the mode is invalid. In the first scenario the pages are 1, 1 and 2: descending puts row 2
// first, then row 1 before row 0 because ties are reversed as well.
TEST(HyperlinkTable, ShownDuplicatesGoToTheEndThenSort) {
  // Sorted by page descending: the duplicate (page 2) comes back first, not at the end.
  RunSteps(kABA, 1,
           {
               {"built", Nothing, {2, 1, 0}, {u"A", u"B", u"A"}, {}},
               {"hide", Hide(true), {1, 0}, {u"A", u"B", u"A"}, {}},
               {"show", Hide(false), {2, 1, 0}, {u"A", u"B", u"A"}, {}},
           });
  // Sorted by page, a folded row goes by its group's first page (1), before B's page 2.
  RunSteps({{u"A", true, 3}, {u"B", true, 2}, {u"A", false, 1}}, 0,
           {
               {"built", Nothing, {2, 1, 0}, {u"A", u"B", u"A"}, {}},
               {"hide", Hide(true), {0, 1}, {u"A", u"B", u"A"}, {}},
               {"show", Hide(false), {2, 1, 0}, {u"A", u"B", u"A"}, {}},
           });
  // Without a valid sort mode nothing reorders: the duplicate stays at the end.
  RunSteps({{u"A", true, 1}, {u"A", true, 1}, {u"B", true, 1}}, 7,
           {
               {"hide", Hide(true), {0, 2}, {u"A", u"A", u"B"}, {}},
               {"show", Hide(false), {0, 2, 1}, {u"A", u"A", u"B"}, {}},
           });
}

// A click on a new column starts ascending and a second click reverses the whole order, ties
// included. By page the rows have 2, 1, 2, 1, 3, which gives 1, 3, 0, 2, 4 and then exactly the
// reverse. By value, Z precedes h and w because code units are compared, not letters regardless of
// case.
TEST(HyperlinkTable, SortModesAndHeaderClicks) {
  const std::vector<ResultSpec> specs = {{u"www.b", false, 2},
                                         {u"http://a", true, 1},
                                         {u"www.b", true, 2},
                                         {u"http://a/x", false, 1},
                                         {u"Z", true, 3}};
  // Turns a header method of the table into a step by calling it through a member pointer.
  auto click = [](void (CHyperlinkTable::*header)()) {
    return [header](CHyperlinkTable& t) { (t.*header)(); };
  };
  const std::vector<std::u16string> values = {u"www.b", u"http://a", u"www.b", u"http://a/x", u"Z"};
  RunSteps(specs, 7,
           {
               {"mode 7 keeps search order", Nothing, {0, 1, 2, 3, 4}, values, {}},
               {"page header selects page ascending",
                click(&CHyperlinkTable::SortByPageColumn),
                {1, 3, 0, 2, 4},
                values,
                {}},
               {"page header again: descending, ties descending",
                click(&CHyperlinkTable::SortByPageColumn),
                {4, 2, 0, 3, 1},
                values,
                {}},
               {"type header: links first, ties ascending",
                click(&CHyperlinkTable::SortByTypeColumn),
                {1, 2, 4, 0, 3},
                values,
                {}},
               {"type header again: plain first, ties descending",
                click(&CHyperlinkTable::SortByTypeColumn),
                {3, 0, 4, 2, 1},
                values,
                {}},
               {"value header: code units, prefix first",
                click(&CHyperlinkTable::SortByValueColumn),
                {4, 1, 3, 0, 2},
                values,
                {}},
               {"value header again: descending, ties descending",
                click(&CHyperlinkTable::SortByValueColumn),
                {2, 0, 3, 1, 4},
                values,
                {}},
           });
}

// Modes pair up by column, the even one ascending and the odd one descending. Values outside the
// known modes, 7 and -1 here, give no column. They come last on the same table, so they also show
// that an earlier arrow is cleared.
TEST(HyperlinkTable, SortArrows) {
  CHyperlinkTable table;
  const struct {
    int mode;
    SortArrowPlace arrow;
  } cases[] = {
      {0, {SortColumn::Page, SortDirection::Ascending}},
      {1, {SortColumn::Page, SortDirection::Descending}},
      {2, {SortColumn::Type, SortDirection::Ascending}},
      {3, {SortColumn::Type, SortDirection::Descending}},
      {4, {SortColumn::Value, SortDirection::Ascending}},
      {5, {SortColumn::Value, SortDirection::Descending}},
      {7, {SortColumn::None, SortDirection::Ascending}},
      {-1, {SortColumn::None, SortDirection::Ascending}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    table.SetSortMode(c.mode);
    EXPECT_EQ(table.SortArrow(), c.arrow);
  }
}

TEST(HyperlinkTable, ValueSortWaitsForTheEditToFinish) {
  const pdf::CPdfSearchResultList results = MakeResults({{u"b", true, 1}, {u"c", true, 1}});
  CHyperlinkTable table;
  CRecordingView view;
  // Attached before the sort mode is set, because the arrow count checked further down includes
  // that first change.
  table.SetView(&view);
  table.SetSortMode(4);
  table.BuildRows(results);
  table.ApplySort();
  table.BeginEdit(1);
  table.EndEdit(1, u"a");
  EXPECT_EQ(view.resorts, 1);
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 1})) << "not reordered under the edit";
  // Row 1 is reported twice in the course of beginning and ending its edit, and no other row is.
  EXPECT_EQ(view.changed, (std::vector<int>{1, 1}));
  // Does what a view would do later in answer to the request. Now a sorts before b, so row 1 moves
  // to the front.
  table.ApplySort();
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{1, 0}));
  // Without a view the sort follows at once; a page sort needs no re-sort at all.
  table.SetView(nullptr);
  table.EndEdit(0, u"0");
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 1}));
  table.SetView(&view);
  table.SortByPageColumn();
  EXPECT_EQ(view.arrows, 2) << "the initial mode and the header click";
  table.EndEdit(0, u"z");
  // The total is still the one request from the first edit: the edit made without a view was not
  // counted, and the page order doesn't depend on values.
  EXPECT_EQ(view.resorts, 1);
}

TEST(HyperlinkTable, RequestsComeFromChangedRowsOnly) {
  const pdf::CPdfSearchResultList results = MakeResults(kABA);
  CHyperlinkTable table;
  table.BuildRows(results);
  table.BuildRequests();
  EXPECT_TRUE(table.Requests().empty()) << "nothing changed: an empty list is valid";

  table.SetHideDuplicates(true);
  // The table is folded, so this changes rows 0 and 2 together and leads to two requests. Row 1
  // ends up with its original value and gives none.
  table.EndEdit(0, u"NEW");
  table.EndEdit(1, u"B");  // edited back to its own URL
  table.BuildRequests();
  ASSERT_EQ(table.Requests().size(), 2u) << "the hidden duplicate is included";
  // Refers into the table's own list, so it is read before the next BuildRequests replaces the
  // contents.
  const pdf::CPdfReplacementRequest& leader = table.Requests()[0];
  // A request keeps the original address as its value, with the edited text apart as the
  // replacement.
  EXPECT_EQ(leader.GetValue(), u"A");
  EXPECT_EQ(leader.GetReplacement(), u"NEW");
  EXPECT_EQ(leader.GetIds(), std::vector<int32_t>{10});
  EXPECT_TRUE(leader.IsAnnotated());
  const pdf::CPdfReplacementRequest& duplicate = table.Requests()[1];
  EXPECT_EQ(duplicate.GetIds(), std::vector<int32_t>{12});
  EXPECT_EQ(duplicate.GetPage(), 2);
  EXPECT_TRUE(duplicate.IsPlainText());
  EXPECT_EQ(duplicate.GetReplacement(), u"NEW");

  // Each rebrand replaces the list.
  table.ResetValues();
  table.BuildRequests();
  EXPECT_TRUE(table.Requests().empty());
}

}  // namespace
}  // namespace ostrel
