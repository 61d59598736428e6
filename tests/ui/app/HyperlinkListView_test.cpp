#include "ui/app/HyperlinkListView.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "tests/support/ScriptedSession.h"
#include "tests/support/TestOwner.h"
#include "ui/toolkit/TopLevelImpl.h"

namespace ostrel::app {
namespace {

using testing::CScriptedSession;
using testing::CTempFile;
using testing::CTestOwner;

// A frame that holds the list view and hands it what the main window would.
class CListHost : public ui::CTopLevelImpl {
 public:
  explicit CListHost(CRebrandSession& session) : list(session) {}
  CHyperlinkListView list;

 protected:
  ui::WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.Test.ListHost"}; }
  bool OnCreate(const CREATESTRUCTW&) override {
    list.Create({.parent = GetHwnd(),
                 .id = 12,
                 .headerBand = GetHwnd(),
                 .firstArrowId = 8,
                 .font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))});
    ::SetWindowPos(list.Hwnd(), nullptr, 0, 0, 500, 200, SWP_NOZORDER | SWP_SHOWWINDOW);
    return true;
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == WM_NOTIFY) {
      result = list.OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return true;
    }
    if (message == WM_COMMAND && list.OnCommand(wParam, lParam)) return true;
    return CTopLevelImpl::OnMessage(message, wParam, lParam, result);
  }
};

class HyperlinkListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_.Write(testing::ScriptedPackage());
    session_ = &owner_.CreateSession<CScriptedSession>();
    ASSERT_TRUE(session_->Start(package_.U16()));
    owner_.RunUntilIdle();
    ASSERT_EQ(session_->State(), SessionState::Ready);
    host_ = std::make_unique<CListHost>(*session_);
    session_->Table().SetView(&host_->list);
    ASSERT_NE(
        host_->Create(
            {.style = WS_POPUP | WS_CLIPCHILDREN, .x = 0, .y = 0, .width = 520, .height = 240}),
        nullptr);
    ::ShowWindow(*host_, SW_SHOWNA);
    host_->list.OnRowsReset();
    owner_.messages.clear();
  }
  void TearDown() override {
    if (session_ != nullptr) session_->Table().SetView(nullptr);
  }

  // What an item shows in the value column, as another program would read it.
  std::wstring ItemText(int item) {
    wchar_t text[256] = L"";
    LVITEMW lv{};
    lv.iSubItem = 0;
    lv.pszText = text;
    lv.cchTextMax = 256;
    ::SendMessageW(host_->list.Hwnd(), LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
    return text;
  }
  HWND Editor() { return ::GetDlgItem(*host_, host_->list.EditorId()); }
  void Type(const wchar_t* text) { ::SetWindowTextW(Editor(), text); }

  CTempFile package_;
  CTestOwner owner_;
  CScriptedSession* session_ = nullptr;
  std::unique_ptr<CListHost> host_;
};

TEST_F(HyperlinkListViewTest, TheEditorEndsOnItsOwnRowBeforeTheRowsAreRebuilt) {
  const CHyperlinkTable& table = session_->Table();
  // Opened on row 2 (the second A), then the rows fold under it: what was typed goes to
  // row 2, never to the row that takes the editor's place.
  host_->list.StartEditing(2);
  ASSERT_TRUE(::IsWindowVisible(Editor()));
  Type(L"typed into row 2");
  ASSERT_TRUE(session_->SetHideDuplicates(true));
  EXPECT_FALSE(host_->list.IsEditing());
  EXPECT_FALSE(::IsWindowVisible(Editor()));
  EXPECT_EQ(table.Row(2).value, u"typed into row 2");
  EXPECT_EQ(table.Row(0).value, u"A");
  EXPECT_EQ(table.Row(1).value, u"B");
  // The folded row stands for A and its changed duplicate.
  EXPECT_EQ(ListView_GetItemCount(host_->list.Hwnd()), 2);
  EXPECT_EQ(ItemText(0), L"(varies)");
  EXPECT_EQ(ItemText(1), L"B");

  // Escape's way out keeps the value; a folded edit sets the whole group.
  host_->list.StartEditing(0);
  Type(L"abandoned");
  host_->list.CancelEdit();
  EXPECT_EQ(table.Row(0).value, u"A");
  host_->list.StartEditing(0);
  Type(L"C");
  host_->list.CommitEdit();
  EXPECT_EQ(table.Row(0).value, u"C");
  EXPECT_EQ(table.Row(2).value, u"C");
  EXPECT_EQ(ItemText(0), L"C");
}

// The tooltip window the list made (owned by the host, the list's parent).
struct TooltipSearch {
  HWND owner;
  HWND found = nullptr;
};
BOOL CALLBACK FindTooltipOf(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<TooltipSearch*>(lParam);
  wchar_t name[64] = L"";
  ::GetClassNameW(window, name, 64);
  if (std::wstring(name) != TOOLTIPS_CLASSW || ::GetWindow(window, GW_OWNER) != search.owner)
    return TRUE;
  search.found = window;
  return FALSE;
}
HWND FindTooltip(HWND owner) {
  TooltipSearch search{owner};
  ::EnumThreadWindows(::GetCurrentThreadId(), FindTooltipOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The mouse moving onto the value of an item, as the message loop hands it to the list.
void MoveOntoValue(CHyperlinkListView& list, int item) {
  RECT cell{};
  ListView_GetSubItemRect(list.Hwnd(), item, 0, LVIR_LABEL, &cell);
  MSG move{};
  move.hwnd = list.Hwnd();
  move.message = WM_MOUSEMOVE;
  move.lParam = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
  list.PreTranslateMessage(&move);
}

TEST_F(HyperlinkListViewTest, ALongValueIsEditedAcrossTheColumnAndShownWholeInTheTooltip) {
  const HWND list = host_->list.Hwnd();
  const std::wstring longValue =
      L"https://shop.example.com/" + std::wstring(180, L'x') + L"?ref=end";
  host_->list.StartEditing(1);
  Type(longValue.c_str());
  // The editor covers the value column from its text to the column's right edge.
  RECT label{}, editor{};
  ListView_GetSubItemRect(list, 1, 0, LVIR_LABEL, &label);
  ::GetWindowRect(Editor(), &editor);
  ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&editor), 2);
  EXPECT_EQ(editor.left, label.left);
  EXPECT_EQ(editor.right, ListView_GetColumnWidth(list, 0));
  host_->list.CommitEdit();
  ASSERT_EQ(session_->Table().Row(1).value, std::u16string(longValue.begin(), longValue.end()));

  // Over the cut value the tooltip holds it whole; over a short one it holds nothing.
  const auto hover = [&](int item) {
    MoveOntoValue(host_->list, item);
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list;
    tool.uId = 1;
    tool.lpszText = text.data();
    ::SendMessageW(FindTooltip(*host_), TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return std::wstring(text.c_str());
  };
  ASSERT_NE(FindTooltip(*host_), nullptr);
  EXPECT_EQ(hover(1), longValue + L"\r\nFound in the PDF: B") << "the original stays in view";
  EXPECT_EQ(hover(0), L"");
}

// The hint line says what a value brings while it is typed, and when it is kept; it is
// cleared as soon as the value brings nothing. An empty value is refused in the editor.
TEST_F(HyperlinkListViewTest, TheHintLineFollowsTheValueAsItIsTyped) {
  // Two typed addresses, equal, in a subset font that has only their own characters.
  pdf::CPdfSearchResultList typed;
  for (int page : {1, 2}) {
    auto result = std::make_unique<pdf::CPlainTextHyperlink>();
    result->SetValue(u"http://example.com");
    result->SetPage(page);
    result->SetFontRepertoire(pdf::CFontRepertoire::Exactly(u"htp:/.exampleco"));
    typed.push_back(std::move(result));
  }
  CHyperlinkTable& table = session_->Table();
  table.BuildRows(typed);
  host_->list.OnRowsReset();
  std::wstring hint;
  host_->list.SetHintSink([&](const std::wstring& text) { hint = text; });
  const std::wstring unwritable = L"Cannot be saved: no font on page 2 has \u4F8B (U+4F8B)";

  host_->list.StartEditing(0);
  Type(L"http://example.com/Q");
  EXPECT_EQ(hint, L"Saved in Helvetica: the page's font lacks some of these characters")
      << "said while typing";
  Type(L"http://example.com/m");
  EXPECT_EQ(hint, L"") << "cleared when the value changes to one that brings nothing";
  Type(L"Q");
  EXPECT_EQ(hint, L"Not a web or mail address: readers will show it as plain text");
  Type(L"http://example.com/Q");
  host_->list.CommitEdit();
  EXPECT_EQ(hint, L"Saved in Helvetica: the page's font lacks some of these characters");
  EXPECT_EQ(table.StateImage(0), CHyperlinkTable::kImageNote);

  host_->list.StartEditing(1);
  Type(L"");
  EXPECT_FALSE(host_->list.ConfirmEdit()) << "an empty value is refused";
  EXPECT_TRUE(host_->list.IsEditing());
  EXPECT_TRUE(::IsWindowVisible(Editor()));
  EXPECT_EQ(hint,
            L"Cannot be empty: type a value, or press Esc to keep the old one");
  host_->list.CancelEdit();
  EXPECT_EQ(table.Row(1).value, u"http://example.com") << "Esc keeps the old value";
  host_->list.StartEditing(1);
  Type(L"http://example.com/\u4F8B\u00FC");
  EXPECT_EQ(hint, unwritable);
  EXPECT_TRUE(host_->list.ConfirmEdit()) << "marked, not refused, in the editor";
  EXPECT_EQ(hint, unwritable);
  EXPECT_EQ(table.StateImage(1), CHyperlinkTable::kImageRefused);

  // Folded, the row speaks for both members: the worse of them, and what it stands for.
  hint.clear();
  ASSERT_TRUE(session_->SetHideDuplicates(true));
  MoveOntoValue(host_->list, 0);
  EXPECT_EQ(hint, unwritable);
  EXPECT_EQ(host_->list.CellTip(0, 2), L"2 hyperlinks, pages 1, 2");
  EXPECT_NE(host_->list.CellTip(0, 0).find(L"2 hyperlinks, pages 1, 2"), std::wstring::npos);
  table.SetView(nullptr);  // the rows go before the table's view is told of anything else
  session_->Table().BuildRows(session_->results);
  table.SetView(&host_->list);
}

// The selection belongs to a row: it stays on it when the rows are sorted and folded, and a
// row's own change can be undone from it.
TEST_F(HyperlinkListViewTest, TheSelectionFollowsItsRow) {
  CHyperlinkTable& table = session_->Table();
  CHyperlinkListView& list = host_->list;
  list.FocusList();
  list.SelectRow(1);  // B
  table.SortByValueColumn();
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(list.FocusedRow(), 1);
  EXPECT_EQ(list.SelectedItem(), 2);
  list.SelectRow(2);  // the second A
  ASSERT_TRUE(session_->SetHideDuplicates(true));
  EXPECT_EQ(list.FocusedRow(), 0) << "on the folded row that stands for it";
  ASSERT_TRUE(session_->SetHideDuplicates(false));
  EXPECT_EQ(list.FocusedRow(), 0);

  // A commit in a list sorted by value moves the row: the selection goes with it.
  list.StartEditing(0);
  Type(L"mailto:z@example.com");
  ASSERT_TRUE(list.ConfirmEdit());
  table.ApplySort();  // what the window's deferred re-sort does
  EXPECT_EQ(table.VisibleRows(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_EQ(list.SelectedItem(), 2);
  list.UndoFocusedRow();
  EXPECT_EQ(table.Row(0).value, u"A");
  EXPECT_EQ(list.FocusedRow(), 0);
}

TEST_F(HyperlinkListViewTest, NoEditorOpensWhileAJobRunsAndTheUserIsTold) {
  session_->outcome = testing::Outcome::WaitForCancel;
  bool tried = false;
  owner_.onProgress = [&](const std::u16string& text, int) {
    if (text != u"Working" || tried) return;
    tried = true;
    host_->list.StartEditing(1);
    EXPECT_FALSE(host_->list.IsEditing());
    EXPECT_FALSE(::IsWindowVisible(Editor()));
    session_->Cancel();
  };
  ASSERT_TRUE(session_->StartRebrand(u"out.pdf"));
  owner_.RunUntilIdle();
  ASSERT_TRUE(tried);
  EXPECT_TRUE(owner_.messages.empty()) << "no box that would outlive the job";
  ASSERT_EQ(owner_.notices.size(), 1u);
  EXPECT_EQ(session_->Table().Row(1).value, u"B");
}

}  // namespace
}  // namespace ostrel::app
