// CMainDlg: the program's only top-level window.
//
// It owns the rebranding session, shows the hyperlink table in a list view, carries the
// buttons and links through which the user previews, resets, rebrands and exits, and shows
// the progress of the worker's jobs. It is the session's owner (state display, progress,
// message boxes, the channels to and from the worker). The list with its rows, sort arrows,
// editor and tooltips is CHyperlinkListView; the window hands it the list's notifications
// and the thread's messages (its message filter).
//
//   ostrel::ui::CMessageLoop loop;
//   ostrel::app::CMainDlg window;
//   if (window.Create({}) == nullptr) return 1;   // the package could not be opened
//   ::ShowWindow(window, show);
//   return loop.Run();                            // 1 once the window has closed
//
// Everything here runs on the window's thread, except the document callback, which the
// worker calls and which reaches the window through a sent message.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "session/RebrandSession.h"
#include "session/SessionOwner.h"
#include "session/SessionState.h"

#include "ui/app/HyperlinkListView.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FunProgress.h"
#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/LinkButton.h"
#include "ui/toolkit/LinkLabel.h"
#include "ui/toolkit/Logo.h"
#include "ui/toolkit/MessageLoop.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/StaticBitmap.h"
#include "ui/toolkit/TopLevelImpl.h"

namespace ostrel::app {

class CMainDlg : public ui::CTopLevelImpl, public ui::IMessageFilter, public ISessionOwner {
 public:
  // Control IDs (carried in notifications).
  enum ControlId : int {
    kPreviewButton = 1,
    kResetButton = 2,
    kExitButton = 3,
    kRebrandButton = 4,
    kHideDuplicatesLink = 5,
    kHideDuplicatesCheck = 6,
    kFindOutMoreLink = 7,
    kValueHeader = 8,
    kTypeHeader = 9,
    kPageHeader = 10,
    kAboutLink = 11,
    kList = 12,
    kListEditor = 13,
    kSavedLink = 14,
    kHintLine = 15,
    kStatusLine = 16,
  };

  CMainDlg();
  ~CMainDlg() override;

  // Rows of the top band's pale strip (at 96 DPI), where the hint line and the heading lie.
  static constexpr int kBandStripHeight = 31;

  // The heading: "Ostrel" before the list is there, then the number of rows.
  static std::wstring HeadingText(SessionState state, int rows);
  // The hint line for the control under the mouse (0 = none) in a state.
  static std::wstring HintText(int hoveredId, SessionState state);
  // Whether two paths name the same file (an existing one).
  static bool IsSameFile(const std::u16string& one, const std::u16string& other);
  // What Explorer is given to open the folder of a saved file with the file selected.
  static std::wstring SelectInFolderArguments(const std::u16string& path);

  // --- ISessionOwner (the session's owner operations). ---
  // Shows a state: which controls are visible and enabled, the texts of button 1, the
  // heading and the status line; lays the window out again.
  void SetState(SessionState state) override;
  void ShowProgress(const std::u16string& text, int position) override;
  MessageAnswer ShowMessage(const CSessionMessage& message) override;
  void ShowNotice(const std::u16string& text) override;
  void CloseWindow() override;
  // Worker thread: posts WM_LOAD_DONE, WM_EXTRACT_DONE or WM_REBRAND_DONE.
  void PostCompletion(CompletionKind kind) override;
  // Worker thread: sends WM_JOB_PROGRESS and waits for the window thread's answer.
  bool SendProgress(const std::string& text, int percent) override;

  // Message filter: the list's editor keys and tooltips.
  bool PreTranslateMessage(MSG* message) override;

 protected:
  ui::WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.MainDlg"}; }
  bool OnCreate(const CREATESTRUCTW& create) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void AfterLayout() override;

 private:
  // Creation steps.
  void LoadResources();
  void CreateTopBand();
  void CreateButtons();
  void CreateHeaderBand();
  void CreateFrameLines();
  void CreateFooter();
  void CreateHideDuplicates();
  void CreateList();
  void CreateInstructions();
  void BuildLayout();
  void SetUpKeyboard();
  // Fonts and pictures to the controls, at the window's DPI.
  void ApplyLook();
  // The gap between the progress bar's blocks that lets ten of them fill it.
  int ProgressGap() const;
  // Where a new window goes: centred on the work area, or cascaded from another instance's
  // window that stands there already.
  void PlaceWindow();
  void OnDpiChanged(int dpi, const RECT& suggested);
  int S(int pixels) const { return MulDiv(pixels, m_dpi, USER_DEFAULT_SCREEN_DPI); }
  // The keyboard focus: kept when the window is deactivated or a modal window opens, and
  // given back afterwards (to the list in Ready when that control is gone).
  void OnActivate(bool active);
  HWND FocusedChild() const;
  void RestoreFocus(HWND focus);
  // Windows is ending the session: the open edit is kept and the close rule asked; a running
  // job the user agrees to cancel is waited for here.
  LRESULT OnQueryEndSession();
  void WaitForJobEnd();

  // Notifications.
  LRESULT OnNotify(const NMHDR& header);
  void OnHover(int id, bool entered);

  // The hint line.
  void UpdateHint();
  void SetHintText(const std::wstring& text);

  void OpenAbout();

  // The session's side of the window.
  bool StartSession();
  LRESULT OnSessionMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnClick(int id);
  void Preview();
  void Rebrand();
  // The save-file dialog, starting with the proposed name; nothing when cancelled. A name
  // that is the program file itself is refused and asked again.
  std::optional<std::u16string> AskSavePath(const std::u16string& proposed);
  std::optional<std::u16string> AskSavePathOnce(const std::u16string& proposed);
  // The rows the heading counts: the visible ones (a folded group counts once).
  int RowCount() const;
  std::wstring StatusTextInReady() const;
  void ToggleHideDuplicates(bool fromLink);
  // A notice in the status line (a change refused while a job runs) stays this long before
  // progress takes the line back.
  static constexpr ULONGLONG kNoticeMs = 5000;
  ULONGLONG m_noticeUntil = 0;
  // The footer in Ready: how the last save ended, then the document's name.
  void ShowOutcome();
  void OpenSavedFolder();

  // The last progress report sent to the window thread (worker thread only; jobs run one
  // after the other).
  struct SentProgress {
    std::string text;
    int percent = -1;
    ULONGLONG tick = 0;
    bool answer = false;
  };
  static constexpr ULONGLONG kProgressRepeatMs = 50;
  SentProgress m_lastProgress;

  CRebrandSession m_session;
  CHyperlinkListView m_listView{m_session};
  SessionState m_state = SessionState::None;
  int m_hoveredId = 0;

  // GDI objects and pictures (owned here; the controls only borrow them).
  ui::CIcon m_iconLarge;
  ui::CIcon m_iconSmall;
  ui::CBrush m_whiteBrush;
  ui::CBrush m_greyBrush;
  int m_dpi = USER_DEFAULT_SCREEN_DPI;
  ui::CFont m_guiFont;  // the system's message font at the window's DPI
  ui::CFont m_boldFont;
  ui::CFont m_underlinedFont;
  ui::CBitmap m_bandLeft, m_bandPattern, m_buttonFace;
  ui::CBitmap m_iconPreview, m_iconReset, m_iconExit, m_iconRebrand, m_iconCancel;
  ui::CBitmap m_headerLeft, m_headerPattern, m_headerRight;
  ui::CBitmap m_progressBlock, m_progressTrack, m_checkOff, m_checkOn;
  bool m_filterRegistered = false;
  HWND m_lastFocus = nullptr;

  // Controls, in creation order.
  ui::CLogo m_topBand;
  ui::CLinkLabel m_findOutMore;
  ui::CLabel m_hint;
  ui::CLinkLabel m_aboutLink;
  ui::CLinkLabel m_helpLink;
  ui::CLabel m_heading;
  ui::CLinkButton m_buttons[4];  // IDs 1-4
  ui::CLogo m_headerBand;
  ui::CLinkLabel m_headerLabels[3];  // value, type, page (IDs 8, 9, 10)
  ui::CPanel m_frameLeft, m_frameRight, m_frameUpper, m_frameLower;
  ui::CLinkLabel m_savedLink;  // "Saved NAME": opens the folder it was saved in
  ui::CLabel m_status;
  ui::CLabel m_productTitle;
  ui::CCheckbox m_hideCheck;
  ui::CLinkLabel m_hideLink;
  ui::CFunProgress m_progress;
  ui::CPanel m_instructions;
  ui::CLabel m_instructionLabels[4];
};

}  // namespace ostrel::app
