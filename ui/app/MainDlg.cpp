/*
 * Builds the main window, lays it out and passes its messages on to the list view and the session.
 * OnCreate sets the order: DPI and resources first, then the controls, their look, the layout, and
 * last the session. What depends on the DPI is kept in LoadResources, ApplyLook and BuildLayout,
 * so that OnDpiChanged can run the same three again over the existing controls. Controls report
 * clicks and hovering through WM_NOTIFY with their IDs, and the worker's messages go to the
 * session handler.
 */
#include "ui/app/MainDlg.h"

#include "resources/ResourceIds.h"
#include "ui/app/AboutDlg.h"
#include "ui/app/AppMessages.h"
#include "ui/toolkit/Dpi.h"
#include "ui/toolkit/Messages.h"
#include "ui/toolkit/ResourcePicture.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::app {
namespace {

using namespace ostrel::ui;

// A picture at the window's DPI. Pictures drawn with a transparent colour are scaled
// without blending, so that their edges keep the key colour exactly.
HBITMAP Picture(int id, int dpi, bool keyed = false) {
  // The caller owns the returned bitmap. A picture that fails to load comes back as null.
  HBITMAP picture = LoadResourcePicture(L"JPEG", id);
  if (dpi == USER_DEFAULT_SCREEN_DPI || picture == nullptr) return picture;
  // Takes over the loaded bitmap, so that it is freed once the scaled copy has been made.
  CBitmap original(picture);
  return ScaleBitmap(original, dpi, !keyed);
}

// A copy of the font with one change made to its description.
template <class Change>
HFONT DeriveFont(HFONT font, Change change) {
  // The source font is only read; the result is a new font that the caller has to delete.
  LOGFONTW description{};
  ::GetObjectW(font, sizeof description, &description);
  change(description);
  return ::CreateFontIndirectW(&description);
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
  // State None makes the first ApplyLook give the first button its preview picture and not the
  // cancel one.
  m_hoveredId = 0;
  m_state = SessionState::None;
  // Read before anything else is made: the icons, fonts, pictures and S() all depend on it.
  m_dpi = ui::GetWindowDpi(GetHwnd());

  LoadResources();
  if (auto* loop = CMessageLoop::GetCurrent()) {
    // The loop holds a pointer to this object. The flag records the registration, so that
    // WM_DESTROY removes only what was added.
    loop->AddMessageFilter(this);
    m_filterRegistered = true;
  }
  ::SetWindowTextW(GetHwnd(), kProductTitle);
  SetBackgroundBrush(m_whiteBrush);

  CreateTopBand();
  CreateButtons();
  // Comes before CreateList, because the list view creates its sort arrows as children of this
  // band.
  CreateHeaderBand();
  CreateFrameLines();
  CreateFooter();
  CreateHideDuplicates();
  CreateList();
  m_progress.Create({.parent = GetHwnd()});
  m_progress.SetPosition(0, false);
  CreateInstructions();
  // Needs every control to exist, and comes before the layout, which works with the minimum sizes
  // and fonts set here.
  ApplyLook();

  BuildLayout();
  SetUpKeyboard();

  SetState(SessionState::Starting);
  GetSizer()->SetSizeHints(this);
  CenterWindow(GetHwnd(), nullptr);
  // Last, when the controls the session may report to are in place; its answer becomes the result
  // of OnCreate.
  return StartSession();
}

void CMainDlg::LoadResources() {
  // Runs at creation and again on each DPI change. Reset frees the previous pictures and fonts
  // while the controls still refer to them, so ApplyLook has to follow at once.
  HINSTANCE instance = GetModuleInstance();
  // The system's metrics and stock font are at the system's DPI; the window may be on a
  // monitor with another.
  const int system = ui::GetSystemDpi();
  auto metric = [this, system](int index) {
    // With the system at 96 and the window at 144, an icon metric of 32 becomes 32 * 144 / 96 =
    // 48.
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
  // All three channels are equal, so the byte order of COLORREF makes no difference here.
  if (!m_greyBrush) m_greyBrush.Reset(::CreateSolidBrush(0xE6E6E6));
  // The stock font is borrowed and must not be deleted; only the scaled copy below is owned.
  m_guiFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  m_scaledGuiFont.Reset();
  if (m_dpi != system) {
    m_scaledGuiFont.Reset(DeriveFont(m_guiFont, [this, system](LOGFONTW& f) {
      // The height is usually negative and keeps its sign: -12 at 96 becomes -18 at 144.
      f.lfHeight = MulDiv(f.lfHeight, m_dpi, system);
    }));
    m_guiFont = m_scaledGuiFont;
  }
  // Derived from m_guiFont after the scaling, so bold and underlined text get the same size as the
  // rest.
  m_boldFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfWeight = FW_BOLD; }));
  m_underlinedFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfUnderline = TRUE; }));

  m_bandLeft.Reset(Picture(IDP_TOP_BAND_LEFT, m_dpi));
  m_bandPattern.Reset(Picture(IDP_TOP_BAND_PATTERN, m_dpi));
  // True marks the pictures that ApplyLook draws with black as the transparent colour. Blending
  // while scaling would leave near-black edges that are no longer taken as transparent.
  m_buttonFace.Reset(Picture(IDP_BUTTON_FACE, m_dpi, true));
  m_iconPreview.Reset(Picture(IDP_ICON_PREVIEW, m_dpi, true));
  m_iconReset.Reset(Picture(IDP_ICON_RESET, m_dpi, true));
  m_iconExit.Reset(Picture(IDP_ICON_EXIT, m_dpi, true));
  m_iconRebrand.Reset(Picture(IDP_ICON_REBRAND, m_dpi, true));
  m_iconCancel.Reset(Picture(IDP_ICON_CANCEL, m_dpi, true));
  m_headerLeft.Reset(Picture(IDP_HEADER_LEFT, m_dpi));
  m_headerPattern.Reset(Picture(IDP_HEADER_PATTERN, m_dpi));
  m_headerRight.Reset(Picture(IDP_HEADER_RIGHT, m_dpi));
  m_progressBlock.Reset(Picture(IDP_PROGRESS_BLOCK, m_dpi));
  m_progressTrack.Reset(Picture(IDP_PROGRESS_TRACK, m_dpi));
  m_checkOff.Reset(Picture(IDP_CHECK_OFF, m_dpi));
  m_checkOn.Reset(Picture(IDP_CHECK_ON, m_dpi));
}

void CMainDlg::ApplyLook() {
  // Everything set in this function depends on the DPI or on a handle that LoadResources has
  // replaced. Colours, texts and brushes are set once, when the controls are created.
  m_topBand.SetPictures(m_bandLeft, m_bandPattern, nullptr, false);
  // The clickable area spans the band's picture (its column would otherwise be only as
  // wide as the hint line below it).
  m_findOutMore.SetMinSize(GetBitmapSize(m_bandLeft).width, -1);
  m_hint.SetFont(m_guiFont);
  m_aboutLink.SetFont(m_underlinedFont);
  m_helpLink.SetFont(m_underlinedFont);
  m_heading.SetFont(m_guiFont);

  // In the order of the buttons and of their texts in CreateButtons.
  HBITMAP icons[4] = {m_iconPreview, m_iconReset, m_iconExit, m_iconRebrand};
  for (int i = 0; i < 4; ++i) {
    CLinkButton& button = m_buttons[i];
    button.SetFont(m_guiFont);
    button.SetBackground(m_buttonFace, kBlack);
    button.SetIcon(icons[i], kBlack);
    button.SetIconSpacing(S(15));
  }
  // While the state is neither Ready nor None, the first button carries the cancel picture. The
  // loop above has just given it the preview one, so this has to come after it.
  if (m_state != SessionState::Ready && m_state != SessionState::None)
    m_buttons[kPreviewButton - 1].SetIcon(m_iconCancel, kBlack);

  m_headerBand.SetPictures(m_headerLeft, m_headerPattern, m_headerRight, false);
  for (CLinkLabel& label : m_headerLabels)
    label.SetFont(m_boldFont);
  // Only the thickness is fixed, one scaled pixel; the length of 0 is stretched by EXPAND in the
  // layout.
  for (CPanel* line : {&m_frameLeft, &m_frameRight})
    line->SetMinSize(S(1), 0);
  for (CPanel* line : {&m_frameUpper, &m_frameLower})
    line->SetMinSize(0, S(1));

  m_savedLink.SetFont(m_underlinedFont);
  m_status.SetFont(m_guiFont);
  // A small minimum lets a long status text shrink instead of widening the window.
  m_status.SetMinSize(S(50), -1);
  m_productTitle.SetFont(m_guiFont);
  m_hideCheck.SetPictures(m_checkOn, m_checkOff);
  m_hideLink.SetFont(m_guiFont);

  m_progress.SetPictures(m_progressTrack, m_progressBlock);
  m_progress.SetBlockLayout(S(5), S(5), S(2));
  m_progress.SetFont(m_guiFont);
  for (CLabel& label : m_instructionLabels) {
    label.SetFont(m_guiFont);
    // The size flags ask for a size taken from the text in the font just set; the -1 values give
    // no position or size of their own.
    label.SetSize(-1, -1, -1, -1,
                  wxWindow::SizeAutoWidth | wxWindow::SizeAutoHeight | wxWindow::SizeForce);
  }
  // Also ends an open edit and reloads the list's own images and arrows at this DPI.
  m_listView.SetDpi(m_dpi, m_guiFont);
}

void CMainDlg::CreateTopBand() {
  m_topBand.Create({.parent = GetHwnd()});

  // Has no text: it is a transparent area to click on, and the band's picture shows through.
  m_findOutMore.Create({.parent = m_topBand, .id = kFindOutMoreLink});
  m_findOutMore.SetTransparent(true);
  m_findOutMore.AddToolTip(L"Click to find out more");

  // Shared by the controls and the list: the sink set in CreateList writes its hints here too.
  m_hint.Create({.parent = m_topBand, .text = L""});
  m_hint.SetTransparent(true);
  m_hint.SetTextColor(kBlack);

  m_aboutLink.Create({.parent = m_topBand, .text = L"About Ostrel", .id = kAboutLink});
  m_aboutLink.SetTransparent(true);
  m_aboutLink.SetTextColor(kWhite);
  m_aboutLink.SetHoverColor(kHoverRed);

  // Gets a target address instead of a control ID, unlike the About link, which is handled through
  // its ID. The doubled ampersand stands for a single one in the shown text.
  m_helpLink.Create({.parent = m_topBand, .text = L"Online Help && Support"});
  m_helpLink.SetTransparent(true);
  m_helpLink.SetTextColor(kWhite);
  m_helpLink.SetHoverColor(kHoverRed);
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
    // IDs run from 1, so a button's index is its ID less 1, as ApplyLook uses for the preview
    // button.
    button.Create({.parent = GetHwnd(), .text = kTexts[i], .id = i + 1});
    button.SetBackgroundBrush(m_whiteBrush);
    button.SetTextColor(kBlack);
    button.SetHoverColor(kWhite);
  }
}

void CMainDlg::CreateHeaderBand() {
  m_headerBand.Create({.parent = GetHwnd()});
  static const wchar_t* const kTexts[3] = {L"Personalize Each Hyperlink With Your Own Values",
                                           L"Type", L"Page #"};
  for (int i = 0; i < 3; ++i) {
    CLinkLabel& label = m_headerLabels[i];
    // The sort arrows are created with the same three IDs, starting at kValueHeader, so a
    // notification from an arrow carries the ID of its column title.
    label.Create({.parent = m_headerBand, .text = kTexts[i], .id = kValueHeader + i});
    label.SetTransparent(true);
    label.SetTextColor(kTextBlue);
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
  // Lets the keyboard reach the link. It starts hidden and without a text.
  m_savedLink.SetFocusable(true);
  ::ShowWindow(m_savedLink, SW_HIDE);

  m_status.Create({.parent = GetHwnd(), .text = L""});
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
  // Top band: the find-out-more area over the band's picture with the hint line below it,
  // and on the right the two links and the heading.
  auto* pictureColumn = new wxBoxSizer(VERTICAL);
  // The share of 1 gives this area the height that the hint line leaves. Borders are computed by
  // S() while the sizers are built, which is why a DPI change builds them all again; the controls
  // themselves stay.
  pictureColumn->Add(&m_findOutMore, 1, EXPAND, 0);
  pictureColumn->Add(&m_hint, 0, EXPAND | BORDER_BOTTOM | BORDER_LEFT, S(17));
  auto* linksColumn = new wxBoxSizer(VERTICAL);
  linksColumn->Add(10, S(10));
  linksColumn->Add(&m_aboutLink, 0, ALIGN_RIGHT | BORDER_RIGHT, S(15));
  // A gap that stretches: the third argument is its share of the spare height. This one and the
  // next have equal shares, so the links and the heading are spread evenly at any DPI.
  linksColumn->Add(0, 0, S(1));
  linksColumn->Add(&m_helpLink, 0, ALIGN_RIGHT | BORDER_RIGHT, S(15));
  linksColumn->Add(0, 0, S(1));
  linksColumn->Add(&m_heading, 0, ALIGN_RIGHT | BORDER_BOTTOM | BORDER_RIGHT, S(15));
  linksColumn->Add(2, S(2));
  auto* topBand = new wxBoxSizer(HORIZONTAL);
  topBand->Add(pictureColumn, 0, EXPAND, 0);
  topBand->Add(linksColumn, 1, EXPAND, 0);
  m_topBand.SetSizer(topBand);

  // The buttons on the left, Hide Duplicates below them.
  auto* hideDuplicatesRow = new wxBoxSizer(HORIZONTAL);
  hideDuplicatesRow->Add(&m_hideCheck, 0, 0, 0);
  hideDuplicatesRow->Add(&m_hideLink, 0, 0, 0);
  auto* buttonColumn = new wxBoxSizer(VERTICAL);
  buttonColumn->Add(&m_buttons[0], 0, 0, 0);
  // Only the middle button has borders, above and below, which gives equal gaps between the three.
  buttonColumn->Add(&m_buttons[1], 0, BORDER_TOP | BORDER_BOTTOM, S(5));
  buttonColumn->Add(&m_buttons[2], 0, 0, 0);
  buttonColumn->Add(hideDuplicatesRow, 0, BORDER_TOP, S(15));

  // The header band over the list: the column titles, each followed by its sort arrow.
  auto* headerRow = new wxBoxSizer(HORIZONTAL);
  headerRow->Add(&m_headerLabels[0], 0, ALIGN_CENTER | BORDER_LEFT, S(40));
  headerRow->Add(&m_listView.SortArrow(0), 0, ALIGN_CENTER | BORDER_LEFT, S(2));
  // The stretching gap pushes the Type and Page titles with their arrows to the right, over the
  // two narrow columns.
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
  // Takes the height left below the lines, so they stay together at the top.
  instructionLines->Add(0, 0, S(1));
  m_instructions.SetSizer(instructionLines);

  // The list area: the instructions or the list, framed by grey lines, Rebrand below.
  auto* listArea = new wxBoxSizer(VERTICAL);
  // The panel and the list have the same share in one column, so whichever is shown fills the
  // area.
  listArea->Add(&m_instructions, 1, EXPAND, 0);
  listArea->Add(&m_listView.LayoutItem(), 1, EXPAND, 0);
  listArea->Add(&m_frameUpper, 0, EXPAND, 0);
  // Rebrand is the fourth button but sits under the list, between the two horizontal lines, not in
  // the button column.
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
  // The only footer item with a share, so it gives way first when the window gets narrower.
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
  // Returning true means the message is finished and result is its answer. Cases that break still
  // go to the base class at the end.
  switch (message) {
    case WM_NOTIFY:
      result = OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return true;
    case WM_COMMAND:
      // Takes only the commands of the list's editor; the others go on to the base class.
      if (m_listView.OnCommand(wParam, lParam)) {
        result = 0;
        return true;
      }
      break;
    case WM_CLOSE:
      // Refused while a job runs, unless the user agrees to cancel (the close then comes
      // from the job's completion).
      if (!m_session.CanClose()) {
        result = 0;
        return true;
      }
      break;
    case WM_JOB_PROGRESS:
    case WM_LOAD_DONE:
    case WM_REBRAND_DONE:
    case WM_EXTRACT_DONE:
    case WM_RESORT:
      // The result matters for WM_JOB_PROGRESS: the worker waits in its send for 1 or 0. The
      // posted messages ignore it.
      result = OnSessionMessage(message, wParam, lParam);
      return true;
    case WM_DPICHANGED:
      // lParam points to the window rectangle the system suggests for the new DPI.
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      result = 0;
      return true;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_DESTROY:
      // The filter goes with the window: left registered, the loop would go on calling this object
      // for messages after its controls are gone.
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
