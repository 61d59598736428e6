/*
 * Runs real modal windows inside a real message loop and checks who gets each message and what is
 * restored afterwards. A test posts its messages first and then starts the loop; the owner's
 * handler calls DoModal, which runs a loop of its own until the modal window closes. Control then
 * returns to the outer loop, which ends through a quit message with a known code. The last test
 * checks message filters and the current-loop record without any window.
 */
#include "ui/toolkit/ModalWindowImpl.h"

#include <commctrl.h>

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Panel.h"

namespace ostrel::ui {
namespace {

// Stands for a dialog that closes on a click. It notes whether its owner is enabled at that
// moment, because by the time DoModal has returned the owner is enabled again.
class CTestModal : public CModalWindowImpl {
 public:
  int clicks = 0;
  bool enabledOwnerWhileRunning = true;
  HWND owner = nullptr;

 protected:
  WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.Test.Modal"}; }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(NM_CLICK)) {
      ++clicks;
      enabledOwnerWhileRunning = ::IsWindowEnabled(owner) != FALSE;
      ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
      result = 0;
      return true;
    }
    return CModalWindowImpl::OnMessage(message, wParam, lParam, result);
  }
};

// The owner runs the modal window from inside the program's loop when told to.
class CTestOwner : public testing::CHostWindow {
 public:
  static constexpr UINT kRunModal = WM_APP + 20;
  static constexpr UINT kAfterModal = WM_APP + 21;
  CTestModal* modal = nullptr;
  // Differs from the result 2 that the tests expect, so a DoModal that never ran is noticed.
  int modalResult = -100;
  bool sawAfterModal = false;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == kRunModal) {
      // Blocks until the modal window has closed. The message posted next is therefore handled by
      // the outer loop, which proves that this loop survived.
      modalResult = modal->DoModal(GetHwnd());
      ::PostMessageW(GetHwnd(), kAfterModal, 0, 0);
      return true;
    }
    if (message == kAfterModal) {
      sawAfterModal = true;
      ::PostQuitMessage(7);
      return true;
    }
    return CHostWindow::OnMessage(message, wParam, lParam, result);
  }
};

class CModalWindowImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InitialiseToolkitForTests();
    if (!owner.CreateAt(50, 50, 500, 400)) GTEST_SKIP() << "no display for windows";
    ASSERT_NE(modal.Create({.parent = owner, .width = 200, .height = 120}), nullptr);
    ASSERT_NE(button.Create({.parent = modal, .width = 50, .height = 20, .id = 1}), nullptr);
    owner.modal = &modal;
    modal.owner = owner;
  }

  CTestOwner owner;
  CTestModal modal;
  CPanel button;
};

TEST_F(CModalWindowImplTest, EscapeClosesWithResultTwoAndTheProgramLoopGoesOn) {
  // Posted messages keep their order: the owner enters DoModal on the first one, while Escape is
  // still queued for the modal window's own loop.
  CMessageLoop loop;
  ::PostMessageW(owner, CTestOwner::kRunModal, 0, 0);
  ::PostMessageW(modal, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(loop.Run(), 7);
  EXPECT_EQ(owner.modalResult, 2);
  EXPECT_TRUE(owner.sawAfterModal);
  EXPECT_TRUE(::IsWindowEnabled(owner));
  EXPECT_FALSE(::IsWindow(modal.GetHwnd()));
  EXPECT_FALSE(modal.IsRunning());
  EXPECT_TRUE(::IsWindow(owner)) << "a modal window's destruction never ends the program";
  EXPECT_EQ(CMessageLoop::GetCurrent(), &loop);
}

TEST_F(CModalWindowImplTest, EnterClicksTheDefaultControl) {
  // 0 means that no default control is set. DM_SETDEFID then names the button by its id 1 and is
  // expected to move the focus there too.
  EXPECT_EQ(::SendMessageW(modal, DM_GETDEFID, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(modal, DM_SETDEFID, 1, 0), 1);
  EXPECT_EQ(::GetFocus(), button.GetHwnd());
  EXPECT_EQ(::SendMessageW(modal, DM_GETDEFID, 0, 0), MAKELRESULT(1, DC_HASDEFID));

  CMessageLoop loop;
  ::PostMessageW(owner, CTestOwner::kRunModal, 0, 0);
  ::PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(loop.Run(), 7);
  EXPECT_EQ(modal.clicks, 1);
  EXPECT_FALSE(modal.enabledOwnerWhileRunning) << "the owner is disabled while modal";
  // The click handler closes the window with WM_CLOSE, which gives the same result as Escape.
  EXPECT_EQ(owner.modalResult, 2);
  EXPECT_TRUE(::IsWindowEnabled(owner));
}

TEST(CMessageLoop, FiltersSeeMessagesFirstAndNestedLoopsRestoreTheOuterOne) {
  struct Filter : IMessageFilter {
    int seen = 0;
    bool consume = false;
    bool PreTranslateMessage(MSG* message) override {
      if (message->message != WM_APP + 3) return false;
      ++seen;
      return consume;
    }
  };
  CMessageLoop outer;
  Filter first, second;
  second.consume = true;
  outer.AddMessageFilter(&first);
  outer.AddMessageFilter(&second);
  {
    // A loop becomes the current one when constructed and must hand that place back when it goes
    // out of scope.
    CMessageLoop inner;
    EXPECT_EQ(CMessageLoop::GetCurrent(), &inner);
  }
  EXPECT_EQ(CMessageLoop::GetCurrent(), &outer);
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 3, 0, 0);
  ::PostQuitMessage(4);
  // WM_QUIT is retrieved only when no posted message is waiting, so the filters meet WM_APP + 3
  // before Run returns 4.
  EXPECT_EQ(outer.Run(), 4);
  EXPECT_EQ(second.seen, 1);
  EXPECT_EQ(first.seen, 0) << "the last filter added consumed it";
  EXPECT_TRUE(outer.RemoveMessageFilter(&second));
  EXPECT_FALSE(outer.RemoveMessageFilter(&second));
}

}  // namespace
}  // namespace ostrel::ui
