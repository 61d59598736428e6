#include "ui/app/MainDlg.h"

#include "resources/ResourceIds.h"
#include "session/MessageTexts.h"
#include "ui/app/AboutDlg.h"
#include "ui/app/AppMessages.h"
#include "ui/app/DpiPictures.h"
#include "ui/app/SystemFont.h"
#include "ui/toolkit/Dpi.h"
#include "ui/toolkit/Messages.h"
#include "ui/toolkit/ResourcePicture.h"
#include "ui/toolkit/layout/BoxSizer.h"

#include <windowsx.h>

namespace ostrel::app {
namespace {

using namespace ostrel::ui;

// A button icon at the window's DPI, blended into the button face.
HBITMAP ButtonIcon(int id, int dpi) {
  const int size = IconSizeAtDpi(dpi);
  return LoadIconAtDpi(id, dpi, size, size, true);
}

std::wstring Wide(const char16_t* text) {
  return std::wstring(text, text + std::char_traits<char16_t>::length(text));
}

// One text for each of the four instruction labels, in the order they are stacked.
const wchar_t* const kInstructions[4] = {
    L"- Open a PDF Document",
    L"- The list of Rebrandable Hyperlinks found in the PDF is displayed",
    L"- Personalize each Hyperlink by entering your own values",
    L"- Rebrand and Save your PDF by clicking Rebrand",
};

}  // namespace

CMainDlg::CMainDlg() : m_session(*this) {
  // The table keeps a pointer to the view, so the destructor has to take it back.
  m_session.Table().SetView(&m_listView);
}

CMainDlg::~CMainDlg() {
  // Detached before the window goes, so that a change to the table during the teardown does not
  // reach a list that is being destroyed.
  m_session.Table().SetView(nullptr);
  // The window (and with it every control) is gone before the object's members are.
  if (GetHwnd() != nullptr) ::DestroyWindow(GetHwnd());
}

bool CMainDlg::OnCreate(const CREATESTRUCTW&) {
  m_hoveredId = 0;
  m_state = SessionState::None;
  m_dpi = ui::GetWindowDpi(GetHwnd());

  LoadResources();
  if (auto* loop = CMessageLoop::GetCurrent()) {
    loop->AddMessageFilter(this);
    m_filterRegistered = true;
  }
  ::SetWindowTextW(GetHwnd(), kProductTitle);
  SetBackgroundBrush(m_whiteBrush);

  CreateTopBand();
  CreateButtons();
  CreateHeaderBand();
  CreateFrameLines();
  CreateFooter();
  CreateHideDuplicates();
  CreateList();
  m_progress.Create({.parent = GetHwnd()});
  m_progress.SetPosition(0, false);
  CreateInstructions();
  ApplyLook();

  BuildLayout();
  SetUpKeyboard();

  SetState(SessionState::Starting);
  GetSizer()->SetSizeHints(this);
  PlaceWindow();
  return StartSession();
}

void CMainDlg::LoadResources() {
  HINSTANCE instance = GetModuleInstance();
  // The system's metrics are at the system's DPI; the window may be on a monitor with another.
  const int system = ui::GetSystemDpi();
  auto metric = [this, system](int index) {
    return MulDiv(::GetSystemMetrics(index), m_dpi, system);
  };
  m_iconLarge.Reset(
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_OSTREL), IMAGE_ICON,
                                      metric(SM_CXICON), metric(SM_CYICON), 0)));
  m_iconSmall.Reset(
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_OSTREL), IMAGE_ICON,
                                      metric(SM_CXSMICON), metric(SM_CYSMICON), 0)));
  ::SendMessageW(GetHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_iconLarge.Get()));
  ::SendMessageW(GetHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_iconSmall.Get()));

  // The brushes do not depend on the DPI, and the controls hold them: made once.
  if (!m_whiteBrush) m_whiteBrush.Reset(::CreateSolidBrush(kWhite));
  if (!m_greyBrush) m_greyBrush.Reset(::CreateSolidBrush(0xE6E6E6));
  // The font the system shows messages in, at the window's DPI (its digits stand apart).
  m_guiFont.Reset(CreateMessageFont(m_dpi));
  m_boldFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfWeight = FW_BOLD; }));
  m_underlinedFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfUnderline = TRUE; }));

  m_bandLeft.Reset(LoadPictureAtDpi(IDP_TOP_BAND_LEFT, m_dpi));
  m_bandPattern.Reset(LoadPictureAtDpi(IDP_TOP_BAND_PATTERN, m_dpi));
  m_buttonFace.Reset(LoadPictureAtDpi(IDP_BUTTON_FACE, m_dpi));
  m_iconPreview.Reset(ButtonIcon(IDI_PREVIEW, m_dpi));
  m_iconReset.Reset(ButtonIcon(IDI_RESET, m_dpi));
  m_iconExit.Reset(ButtonIcon(IDI_EXIT, m_dpi));
  m_iconRebrand.Reset(ButtonIcon(IDI_REBRAND, m_dpi));
  m_iconCancel.Reset(ButtonIcon(IDI_CANCEL, m_dpi));
  m_headerLeft.Reset(LoadPictureAtDpi(IDP_HEADER_LEFT, m_dpi));
  m_headerPattern.Reset(LoadPictureAtDpi(IDP_HEADER_PATTERN, m_dpi));
  m_headerRight.Reset(LoadPictureAtDpi(IDP_HEADER_RIGHT, m_dpi));
  m_progressBlock.Reset(LoadPictureAtDpi(IDP_PROGRESS_BLOCK, m_dpi));
  m_progressTrack.Reset(LoadPictureAtDpi(IDP_PROGRESS_TRACK, m_dpi));
  m_checkOff.Reset(LoadPictureAtDpi(IDP_CHECK_OFF, m_dpi));
  m_checkOn.Reset(LoadPictureAtDpi(IDP_CHECK_ON, m_dpi));
}

void CMainDlg::ApplyLook() {
  const int focusWidth = S(1);
  m_topBand.SetPictures(m_bandLeft, m_bandPattern, nullptr, false);
  // The clickable area spans the band's picture above the pale strip of the hint line.
  const ui::wxSize band = GetBitmapSize(m_bandLeft);
  m_findOutMore.SetMinSize(band.width, band.height - S(kBandStripHeight));
  m_findOutMore.SetFocusCueStyle(kWhite, focusWidth);
  m_hint.SetFont(m_guiFont);
  // A long hint ends in "..." rather than run under the heading; it takes what is left.
  m_hint.SetTextFormat(DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  m_hint.SetMinSize(0, -1);
  for (CLinkLabel* link : {&m_aboutLink, &m_helpLink}) {
    link->SetFont(m_underlinedFont);
    link->SetFocusCueStyle(kWhite, focusWidth);
  }
  m_heading.SetFont(m_guiFont);

  HBITMAP icons[4] = {m_iconPreview, m_iconReset, m_iconExit, m_iconRebrand};
  for (int i = 0; i < 4; ++i) {
    CLinkButton& button = m_buttons[i];
    button.SetFont(m_guiFont);
    button.SetBackground(m_buttonFace, CLR_INVALID);
    button.SetIcon(icons[i], kAlphaChannel);
    button.SetIconSpacing(S(15));
    button.GetLabel().SetFocusCueStyle(kFocusNavy, focusWidth);
  }
  if (m_state != SessionState::Ready && m_state != SessionState::None)
    m_buttons[kPreviewButton - 1].SetIcon(m_iconCancel, kAlphaChannel);

  m_headerBand.SetPictures(m_headerLeft, m_headerPattern, m_headerRight, false);
  for (CLinkLabel& label : m_headerLabels) {
    label.SetFont(m_boldFont);
    label.SetFocusCueStyle(kFocusNavy, focusWidth);
  }
  for (CPanel* line : {&m_frameLeft, &m_frameRight})
    line->SetMinSize(S(1), 0);
  for (CPanel* line : {&m_frameUpper, &m_frameLower})
    line->SetMinSize(0, S(1));

  m_savedLink.SetFont(m_underlinedFont);
  m_savedLink.SetFocusCueStyle(kFocusNavy, focusWidth);
  m_status.SetFont(m_guiFont);
  m_status.SetMinSize(S(50), -1);
  m_productTitle.SetFont(m_guiFont);
  m_hideCheck.SetPictures(m_checkOn, m_checkOff);
  m_hideLink.SetFont(m_guiFont);
  m_hideLink.SetFocusCueStyle(kFocusNavy, focusWidth);

  m_progress.SetPictures(m_progressTrack, m_progressBlock);
  m_progress.SetBlockLayout(S(5), S(5), ProgressGap());
  m_progress.SetFont(m_guiFont);
  for (CLabel& label : m_instructionLabels) {
    label.SetFont(m_guiFont);
    label.SetSize(-1, -1, -1, -1,
                  wxWindow::SizeAutoWidth | wxWindow::SizeAutoHeight | wxWindow::SizeForce);
  }
  m_listView.SetDpi(m_dpi, m_guiFont);
}

int CMainDlg::ProgressGap() const {
  // Ten blocks fill the bar at 96 DPI; rounded sizes at other DPIs may leave room for nine
  // only, so the gap shrinks until ten fit again.
  const int track = GetBitmapSize(m_progressTrack).width;
  const int block = GetBitmapSize(m_progressBlock).width;
  const int margin = S(5);
  int gap = S(2);
  while (gap > 0 && block > 0 && (gap + track - 2 * margin) / (gap + block) < 10)
    --gap;
  return gap;
}

void CMainDlg::CreateTopBand() {
  m_topBand.Create({.parent = GetHwnd()});

  m_findOutMore.Create({.parent = m_topBand, .id = kFindOutMoreLink});
  m_findOutMore.SetTransparent(true);
  m_findOutMore.AddToolTip(Wide(texts::kFindOutMore).c_str());

  m_hint.Create({.parent = m_topBand, .text = L"", .id = kHintLine});
  m_hint.SetTransparent(true);
  m_hint.SetTextColor(kBlack);

  m_aboutLink.Create({.parent = m_topBand, .text = L"About Ostrel", .id = kAboutLink});
  m_aboutLink.SetTransparent(true);
  m_aboutLink.SetTextColor(kWhite);
  m_aboutLink.SetHoverColor(kHoverOnDark);

  m_helpLink.Create({.parent = m_topBand, .text = L"Online Help && Support"});
  m_helpLink.SetTransparent(true);
  m_helpLink.SetTextColor(kWhite);
  m_helpLink.SetHoverColor(kHoverOnDark);
  const std::u16string help = CRebrandSession::HelpAddress();
  m_helpLink.SetTarget(std::wstring(help.begin(), help.end()).c_str());

  m_heading.Create({.parent = m_topBand, .text = L"Ostrel"});
  m_heading.SetTransparent(true);
  m_heading.SetTextColor(kBlack);
}

void CMainDlg::CreateButtons() {
  static const wchar_t* const kTexts[4] = {L"Preview PDF", L"Reset Values", L"Exit", L"Rebrand"};
  for (int i = 0; i < 4; ++i) {
    CLinkButton& button = m_buttons[i];
    button.Create({.parent = GetHwnd(), .text = kTexts[i], .id = i + 1});
    button.SetBackgroundBrush(m_whiteBrush);
    button.SetTextColor(kBlack);
    button.SetHoverColor(kButtonHover);
  }
}

void CMainDlg::CreateHeaderBand() {
  m_headerBand.Create({.parent = GetHwnd()});
  static const wchar_t* const kTexts[3] = {L"Personalize Each Hyperlink With Your Own Values",
                                           L"Type", L"Page #"};
  for (int i = 0; i < 3; ++i) {
    CLinkLabel& label = m_headerLabels[i];
    label.Create({.parent = m_headerBand, .text = kTexts[i], .id = kValueHeader + i});
    label.SetTransparent(true);
    label.SetTextColor(kHeaderBlue);
    label.SetHoverColor(kHoverRed);
  }
}

void CMainDlg::CreateFrameLines() {
  CPanel* vertical[2] = {&m_frameLeft, &m_frameRight};
  for (CPanel* line : vertical) {
    // Vertical lines have a width and no height, the horizontal ones below the reverse; the layout
    // stretches the missing side.
    line->Create({.parent = GetHwnd(), .width = 1, .height = 0});
    line->SetBackgroundBrush(m_greyBrush);
  }
  CPanel* horizontal[2] = {&m_frameUpper, &m_frameLower};
  for (CPanel* line : horizontal) {
    line->Create({.parent = GetHwnd(), .width = 0, .height = 1});
    line->SetBackgroundBrush(m_greyBrush);
  }
}

void CMainDlg::CreateFooter() {
  m_savedLink.Create({.parent = GetHwnd(), .text = L"", .id = kSavedLink});
  m_savedLink.SetBackgroundBrush(m_whiteBrush);
  m_savedLink.SetTextColor(kTextBlue);
  m_savedLink.SetHoverColor(kHoverRed);
  m_savedLink.SetFocusable(true);
  ::ShowWindow(m_savedLink, SW_HIDE);

  m_status.Create({.parent = GetHwnd(), .text = L"", .id = kStatusLine});
  m_status.SetBackgroundBrush(m_whiteBrush);
  // A long document name ends in "..." instead of running under the product title.
  m_status.SetTextFormat(DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

  m_productTitle.Create({.parent = GetHwnd(), .text = kProductTitle});
  m_productTitle.SetBackgroundBrush(m_whiteBrush);
}

void CMainDlg::CreateHideDuplicates() {
  m_hideCheck.Create({.parent = GetHwnd(), .id = kHideDuplicatesCheck});
  m_hideCheck.SetTransparent(true);

  m_hideLink.Create({.parent = GetHwnd(), .text = L"Hide Duplicates", .id = kHideDuplicatesLink});
  m_hideLink.SetBackgroundBrush(m_whiteBrush);
  m_hideLink.SetTextColor(kTextBlue);
  // The same colour as the text, and no hand cursor below: the label gives no sign of being a link
  // and looks like the caption of the check box beside it.
  m_hideLink.SetHoverColor(kTextBlue);
  m_hideLink.SetHandCursor(false);
}

void CMainDlg::CreateInstructions() {
  m_instructions.Create({.parent = GetHwnd()});
  m_instructions.SetBackgroundBrush(m_whiteBrush);
  for (int i = 0; i < 4; ++i) {
    CLabel& label = m_instructionLabels[i];
    // The labels are children of the instructions panel, so hiding the panel hides them with it.
    label.Create({.parent = m_instructions, .text = kInstructions[i]});
    label.SetBackgroundBrush(m_whiteBrush);
    label.SetTextColor(kTextBlue);
  }
}

void CMainDlg::CreateList() {
  // The arrows belong to the header band while the list and its editor belong to this window,
  // which therefore receives their notifications.
  m_listView.Create({.parent = GetHwnd(),
                     .id = kList,
                     .headerBand = m_headerBand,
                     .firstArrowId = kValueHeader,
                     .font = m_guiFont,
                     .dpi = m_dpi});
  // The lambda holds this, so the list view must not report hints after the dialog is gone.
  m_listView.SetHintSink([this](const std::wstring& text) { SetHintText(text); });
}

void CMainDlg::BuildLayout() {
  // Top band: the find-out-more area over the band's picture and, on the right, the two
  // links; below them, on the band's pale strip, the hint line and the heading, the hint
  // taking what the heading leaves.
  auto* linksColumn = new wxBoxSizer(VERTICAL);
  linksColumn->Add(10, S(10));
  linksColumn->Add(&m_aboutLink, 0, ALIGN_RIGHT | BORDER_RIGHT, S(15));
  linksColumn->Add(0, 0, S(1));
  linksColumn->Add(&m_helpLink, 0, ALIGN_RIGHT | BORDER_RIGHT, S(15));
  linksColumn->Add(0, 0, S(1));
  auto* bandUpper = new wxBoxSizer(HORIZONTAL);
  bandUpper->Add(&m_findOutMore, 0, EXPAND, 0);
  bandUpper->Add(linksColumn, 1, EXPAND, 0);
  auto* bandStrip = new wxBoxSizer(HORIZONTAL);
  bandStrip->Add(&m_hint, 1, BORDER_LEFT, S(17));
  bandStrip->Add(&m_heading, 0, BORDER_LEFT | BORDER_RIGHT, S(15));
  auto* topBand = new wxBoxSizer(VERTICAL);
  topBand->Add(bandUpper, 1, EXPAND, 0);
  topBand->Add(bandStrip, 0, EXPAND | BORDER_BOTTOM, S(17));
  m_topBand.SetSizer(topBand);

  // The buttons on the left, Hide Duplicates below them.
  auto* hideDuplicatesRow = new wxBoxSizer(HORIZONTAL);
  hideDuplicatesRow->Add(&m_hideCheck, 0, 0, 0);
  hideDuplicatesRow->Add(&m_hideLink, 0, 0, 0);
  auto* buttonColumn = new wxBoxSizer(VERTICAL);
  buttonColumn->Add(&m_buttons[0], 0, 0, 0);
  buttonColumn->Add(&m_buttons[1], 0, BORDER_TOP | BORDER_BOTTOM, S(5));
  buttonColumn->Add(&m_buttons[2], 0, 0, 0);
  buttonColumn->Add(hideDuplicatesRow, 0, BORDER_TOP, S(15));

  // The header band over the list: the column titles, each followed by its sort arrow.
  auto* headerRow = new wxBoxSizer(HORIZONTAL);
  headerRow->Add(&m_headerLabels[0], 0, ALIGN_CENTER | BORDER_LEFT, S(40));
  headerRow->Add(&m_listView.SortArrow(0), 0, ALIGN_CENTER | BORDER_LEFT, S(2));
  headerRow->Add(0, 0, S(1));
  headerRow->Add(&m_headerLabels[1], 0, ALIGN_CENTER | BORDER_RIGHT, S(2));
  headerRow->Add(&m_listView.SortArrow(1), 0, ALIGN_CENTER | BORDER_RIGHT, S(20));
  headerRow->Add(&m_headerLabels[2], 0, ALIGN_CENTER | BORDER_RIGHT, S(2));
  headerRow->Add(&m_listView.SortArrow(2), 0, ALIGN_CENTER | BORDER_RIGHT, S(10));
  m_headerBand.SetSizer(headerRow);

  // The instructions, shown until the list is there.
  auto* instructionLines = new wxBoxSizer(VERTICAL);
  instructionLines->Add(10, S(10));
  for (CLabel& label : m_instructionLabels)
    instructionLines->Add(&label, 0, BORDER_ALL, S(10));
  instructionLines->Add(50, S(50));
  instructionLines->Add(0, 0, S(1));
  m_instructions.SetSizer(instructionLines);

  // The list area: the instructions or the list, framed by grey lines, Rebrand below.
  auto* listArea = new wxBoxSizer(VERTICAL);
  listArea->Add(&m_instructions, 1, EXPAND, 0);
  listArea->Add(&m_listView.LayoutItem(), 1, EXPAND, 0);
  listArea->Add(&m_frameUpper, 0, EXPAND, 0);
  listArea->Add(&m_buttons[3], 0, ALIGN_RIGHT | BORDER_ALL, S(5));
  listArea->Add(&m_frameLower, 0, EXPAND, 0);
  auto* framedListArea = new wxBoxSizer(HORIZONTAL);
  framedListArea->Add(&m_frameLeft, 0, EXPAND | BORDER_LEFT, S(3));
  framedListArea->Add(listArea, 1, EXPAND, 0);
  framedListArea->Add(&m_frameRight, 0, EXPAND | BORDER_RIGHT, S(4));
  auto* listColumn = new wxBoxSizer(VERTICAL);
  listColumn->Add(&m_headerBand, 0, EXPAND, 0);
  listColumn->Add(framedListArea, 1, EXPAND, 0);

  auto* body = new wxBoxSizer(HORIZONTAL);
  body->Add(buttonColumn, 0, BORDER_ALL, S(5));
  body->Add(listColumn, 1, EXPAND | BORDER_ALL, S(5));

  // Progress, the saved file's link, the status line and the product title at the bottom;
  // the status line takes the room between them.
  auto* footer = new wxBoxSizer(HORIZONTAL);
  footer->Add(&m_progress, 0, ALIGN_CENTER | BORDER_LEFT, S(5));
  footer->Add(&m_savedLink, 0, ALIGN_CENTER | BORDER_LEFT, S(15));
  footer->Add(&m_status, 1, ALIGN_CENTER | BORDER_ALL, S(15));
  footer->Add(&m_productTitle, 0, ALIGN_CENTER | BORDER_ALL, S(15));

  auto* bandBodyFooter = new wxBoxSizer(VERTICAL);
  bandBodyFooter->Add(&m_topBand, 0, EXPAND, 0);
  bandBodyFooter->Add(body, 1, EXPAND, 0);
  bandBodyFooter->Add(footer, 0, EXPAND, 0);
  auto* window = new wxBoxSizer(HORIZONTAL);
  window->Add(bandBodyFooter, 1, EXPAND, 0);
  SetSizer(window);
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_NOTIFY:
      result = OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return true;
    case WM_COMMAND:
      if (m_listView.OnCommand(wParam, lParam)) {
        result = 0;
        return true;
      }
      break;
    case WM_CLOSE:
      // However the window is closed (the title bar's x, Alt+F4, Exit, the session), what is
      // being typed is kept first, so that the close rule sees it. Refused while a job runs,
      // unless the user agrees to cancel (the close then comes from the job's completion).
      m_listView.CommitEdit();
      if (!m_session.CanClose()) {
        result = 0;
        return true;
      }
      break;
    case WM_QUERYENDSESSION:
      result = OnQueryEndSession();
      return true;
    case WM_ENDSESSION:
      // The session ends: the window goes as if closed (the process ends with it).
      if (wParam != FALSE && GetHwnd() != nullptr) ::DestroyWindow(GetHwnd());
      result = 0;
      return true;
    case WM_CONTEXTMENU:
      if (m_listView.OnContextMenu(reinterpret_cast<HWND>(wParam),
                                   {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        result = 0;
        return true;
      }
      break;
    case WM_JOB_PROGRESS:
    case WM_LOAD_DONE:
    case WM_REBRAND_DONE:
    case WM_EXTRACT_DONE:
    case WM_RESORT:
      result = OnSessionMessage(message, wParam, lParam);
      return true;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      result = 0;
      return true;
    case WM_ACTIVATE:
      // Handled here: the default would give the focus to the frame, where no key works.
      if (HIWORD(wParam) != 0) break;  // minimised
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      result = 0;
      return true;
    case WM_SETFOCUS:
      RestoreFocus(m_lastFocus);
      result = 0;
      return true;
    case WM_DESTROY:
      if (m_filterRegistered) {
        if (auto* loop = CMessageLoop::GetCurrent()) loop->RemoveMessageFilter(this);
        m_filterRegistered = false;
      }
      break;
    default:
      break;
  }
  return CTopLevelImpl::OnMessage(message, wParam, lParam, result);
}

LRESULT CMainDlg::OnNotify(const NMHDR& header) {
  const int id = static_cast<int>(header.idFrom);
  // The list's answer has to be returned as it is, because custom drawing depends on it.
  if (id == kList && header.hwndFrom == m_listView.Hwnd()) return m_listView.OnNotify(header);
  const UINT code = header.code;
  // The header's code is unsigned, so the notification numbers are cast before they are compared.
  const UINT enter = static_cast<UINT>(LN_MOUSEENTER);
  if (code == enter || code == static_cast<UINT>(LN_MOUSELEAVE)) {
    // Only IDs in this range have hover hints; a control without such an ID is ignored.
    if (id >= kPreviewButton && id <= kFindOutMoreLink) OnHover(id, code == enter);
    return 0;
  }
  if (code == NM_CLICK) OnClick(id);
  return 0;
}

void CMainDlg::OnHover(int id, bool entered) {
  // A leave notice may come after the next control's enter. If 2 is entered and then the leave of
  // 1 arrives, m_hoveredId is 2 and stays, so the newer hint is not lost.
  if (entered) {
    m_hoveredId = id;
  } else if (m_hoveredId == id) {
    m_hoveredId = 0;
  }
  UpdateHint();
}

void CMainDlg::OpenAbout() {
  const std::u16string& address = m_session.AffiliateAddress();
  CAboutDlg about(std::wstring(address.begin(), address.end()));
  // Remembered before the modal window opens and takes the focus.
  const HWND focus = ::GetFocus();
  if (about.Create({.parent = GetHwnd()}) == nullptr) return;
  about.DoModal(GetHwnd());
  // The About window opened over the link and took its leave notice.
  m_aboutLink.Unhover();
  // The keyboard comes back where it was, also where the system activated no window when
  // the About window went.
  if (::GetActiveWindow() != GetHwnd()) ::SetActiveWindow(GetHwnd());
  // The focus is put back only if it is not already on a child of this window, and only if the
  // earlier control still exists.
  const HWND now = ::GetFocus();
  if ((now == nullptr || !::IsChild(GetHwnd(), now)) && focus != nullptr && ::IsWindow(focus))
    ::SetFocus(focus);
}

void CMainDlg::PlaceWindow() {
  CenterWindow(GetHwnd(), nullptr);
  // Another instance's window where this one would open: one step further, as the system
  // cascades the windows of a program (a caption's height and a frame's width down and to the
  // right), back to the work area's corner when that would leave it.
  RECT place{};
  ::GetWindowRect(GetHwnd(), &place);
  const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYSIZEFRAME) +
                   ::GetSystemMetrics(SM_CXPADDEDBORDER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(GetHwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
  const auto taken = [this](const RECT& at) {
    for (HWND other = ::FindWindowExW(nullptr, nullptr, GetWindowClassInfo().name, nullptr);
         other != nullptr;
         other = ::FindWindowExW(nullptr, other, GetWindowClassInfo().name, nullptr)) {
      RECT rect{};
      if (other != GetHwnd() && ::IsWindowVisible(other) && ::GetWindowRect(other, &rect) &&
          rect.left == at.left && rect.top == at.top)
        return true;
    }
    return false;
  };
  for (int tries = 0; tries < 32 && taken(place); ++tries) {
    ::OffsetRect(&place, step, step);
    if (place.right > monitor.rcWork.right || place.bottom > monitor.rcWork.bottom)
      ::OffsetRect(&place, monitor.rcWork.left - place.left, monitor.rcWork.top - place.top);
  }
  ::SetWindowPos(GetHwnd(), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainDlg::OnDpiChanged(int dpi, const RECT& suggested) {
  // Everything measured in pixels is made again for the new DPI: pictures, fonts, borders.
  m_dpi = dpi;
  // Keeps what was typed and closes the editor before its font and place are replaced.
  m_listView.CommitEdit();
  LoadResources();
  ApplyLook();
  BuildLayout();
  // The size limits are taken from the new layout before the window moves to the suggested
  // rectangle, so that limits for the old DPI do not hold it back.
  GetSizer()->SetSizeHints(this);
  ::SetWindowPos(GetHwnd(), nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // The state is unchanged but is applied once more, now over the new pictures and layout.
  SetState(m_state);
}

void CMainDlg::AfterLayout() {
  // The value column follows the list's new width. While the list is hidden behind the
  // instructions this is skipped.
  if (::IsWindowVisible(m_listView.Hwnd())) m_listView.UpdateColumnWidths();
  // Children that moved may have been given the old content of their new place (the
  // platform copies window bits on a move): paint the whole window again.
  ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace ostrel::app
