#include "ui/app/HyperlinkListView.h"

#include <gtest/gtest.h>
#include <objbase.h>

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
  EXPECT_EQ(ItemText(0), CHyperlinkListView::kVariesText);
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
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].style, MessageStyle::Warning);
  EXPECT_EQ(session_->Table().Row(1).value, u"B");
}

}  // namespace
}  // namespace ostrel::app
