#include "ui/app/AboutDlg.h"

#include <commctrl.h>

#include <utility>

#include "resources/ResourceIds.h"
#include "session/MessageTexts.h"
#include "ui/app/AppMessages.h"
#include "ui/app/DpiPictures.h"
#include "ui/app/SystemFont.h"
#include "ui/toolkit/Dpi.h"
#include "ui/toolkit/ResourcePicture.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::app {
namespace {

using namespace ostrel::ui;

constexpr COLORREF kWebsiteBlue = RGB(0, 0, 255);

}  // namespace

CAboutDlg::CAboutDlg(std::wstring affiliateAddress)
    : m_affiliateAddress(std::move(affiliateAddress)) {}

// A fixed-size frame: no thick frame, no minimise or maximise box, no taskbar button.
DWORD CAboutDlg::GetDefaultStyle() const {
  // The flags are masked out of the base style, so whatever else the base class sets stays in
  // force.
  return CModalWindowImpl::GetDefaultStyle() & ~(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

DWORD CAboutDlg::GetDefaultExStyle() const {
  return CModalWindowImpl::GetDefaultExStyle() & ~WS_EX_APPWINDOW;
}

bool CAboutDlg::OnCreate(const CREATESTRUCTW&) {
  m_whiteBrush.Reset(::CreateSolidBrush(kWhite));
  m_greyBrush.Reset(::CreateSolidBrush(0xA0A0A0));
  // The system's message font and the pictures, at the window's DPI.
  m_dpi = GetWindowDpi(GetHwnd());
  m_guiFont.Reset(CreateMessageFont(m_dpi));
  m_boldFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfWeight = FW_BOLD; }));
  m_underlinedFont.Reset(DeriveFont(m_guiFont, [](LOGFONTW& f) { f.lfUnderline = TRUE; }));
  m_productPicture.Reset(LoadPictureAtDpi(IDP_ABOUT_PICTURE, m_dpi));
  m_buttonFace.Reset(LoadPictureAtDpi(IDP_BUTTON_FACE, m_dpi));
  const int iconSize = IconSizeAtDpi(m_dpi);
  m_exitIcon.Reset(LoadIconAtDpi(IDI_EXIT, m_dpi, iconSize, iconSize, true));

  ::SetWindowTextW(GetHwnd(), L"About Ostrel Vantry Edition v2.1");
  // The program's own icon in the caption (the system's default otherwise).
  const int smallIcon = MulDiv(::GetSystemMetrics(SM_CXSMICON), m_dpi, GetSystemDpi());
  m_icon.Reset(static_cast<HICON>(::LoadImageW(GetModuleInstance(), MAKEINTRESOURCEW(IDI_OSTREL),
                                               IMAGE_ICON, smallIcon, smallIcon, 0)));
  ::SendMessageW(GetHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon.Get()));
  SetBackgroundBrush(m_whiteBrush);

  m_picture.Create({.parent = GetHwnd()});
  m_picture.SetBitmap(m_productPicture, false);
  m_picture.SetSize(-1, -1, -1, -1,
                    wxWindow::SizeAutoWidth | wxWindow::SizeAutoHeight | wxWindow::SizeForce);

  m_findOutMore.Create({.parent = m_picture});
  m_findOutMore.SetTransparent(true);
  m_findOutMore.AddToolTip(L"Click to find out more");
  m_findOutMore.SetFocusCueStyle(kWhite, S(1));
  m_findOutMore.SetTarget(m_affiliateAddress.c_str());

  struct LabelSpec {
    CLabel* label;
    const wchar_t* text;
    HFONT font;
  };
  const LabelSpec labels[3] = {{&m_edition, L"Vantry Edition", m_guiFont},
                               {&m_version, L"Version 2.1 (Build 554)", m_guiFont},
                               {&m_title, L"Ostrel", m_boldFont}};
  for (const LabelSpec& given : labels) {
    given.label->Create({.parent = GetHwnd(), .text = given.text});
    given.label->SetBackgroundBrush(m_whiteBrush);
    given.label->SetTextColor(kTextBlue);
    given.label->SetFont(given.font);
  }

  m_website.Create({.parent = GetHwnd(), .text = L"Ostrel Website"});
  m_website.SetBackgroundBrush(m_whiteBrush);
  m_website.SetTextColor(kWebsiteBlue);
  m_website.SetHoverColor(kHoverRed);
  m_website.SetFont(m_underlinedFont);
  m_website.SetTarget(m_affiliateAddress.c_str());
  m_website.SetFocusCueStyle(kFocusNavy, S(1));

  for (CPanel& separator : m_separators) {
    separator.Create({.parent = GetHwnd(), .width = 0, .height = S(1)});
    separator.SetBackgroundBrush(m_greyBrush);
  }

  m_close.Create({.parent = GetHwnd(), .text = L"Close", .id = kCloseButton});
  m_close.SetBackgroundBrush(m_whiteBrush);
  m_close.SetFont(m_guiFont);
  m_close.SetBackground(m_buttonFace, CLR_INVALID);
  m_close.SetIcon(m_exitIcon, kAlphaChannel);
  m_close.SetIconSpacing(S(15));
  m_close.SetTextColor(kBlack);
  m_close.SetHoverColor(kButtonHover);
  m_close.GetLabel().SetFocusCueStyle(kFocusNavy, S(1));

  BuildLayout();
  CenterWindow(GetHwnd(), ::GetWindow(GetHwnd(), GW_OWNER));
  ::SendMessageW(GetHwnd(), DM_SETDEFID, kCloseButton, 0);
  return true;
}

// Nests the boxes from the inside out: picture and texts side by side on top, the double rule,
// then the link and the Close button below. All controls must exist by now, since their addresses
// are handed to the sizers.
void CAboutDlg::BuildLayout() {
  auto* pictureBox = new wxBoxSizer(HORIZONTAL);
  // Proportion 1 with EXPAND lets the link cover the whole picture, so a click anywhere on it
  // counts.
  pictureBox->Add(&m_findOutMore, 1, EXPAND, 0);
  m_picture.SetSizer(pictureBox);

  auto* pictureColumn = new wxBoxSizer(VERTICAL);
  pictureColumn->Add(&m_picture, 0, 0, 0);
  pictureColumn->Add(5, S(5));
  auto* texts = new wxBoxSizer(VERTICAL);
  texts->Add(&m_edition, 0, 0, 0);
  texts->Add(0, 0, S(1));
  texts->Add(&m_version, 0, 0, 0);
  texts->Add(0, 0, S(1));
  texts->Add(&m_title, 0, 0, 0);
  auto* top = new wxBoxSizer(HORIZONTAL);
  top->Add(pictureColumn, 0, 0, 0);
  // The texts take the width that the picture leaves over.
  top->Add(texts, 1, EXPAND | BORDER_LEFT, S(15));

  auto* linkColumn = new wxBoxSizer(VERTICAL);
  linkColumn->Add(&m_website, 0, BORDER_LEFT | BORDER_RIGHT, S(8));
  linkColumn->Add(0, 0, S(1));
  auto* bottom = new wxBoxSizer(HORIZONTAL);
  // The link column takes all the spare width, which pushes the Close button to the right edge.
  bottom->Add(linkColumn, 1, EXPAND, 0);
  bottom->Add(&m_close, 0, ALIGN_RIGHT, 0);

  auto* b = new wxBoxSizer(VERTICAL);
  b->Add(top, 0, EXPAND, 0);
  // The two lines lie together as one double rule, with no empty band between them.
  b->Add(&m_separators[0], 0, EXPAND | BORDER_TOP, S(8));
  b->Add(&m_separators[1], 0, EXPAND | BORDER_BOTTOM, S(8));
  b->Add(bottom, 0, EXPAND, 0);
  auto* window = new wxBoxSizer(HORIZONTAL);
  // An outer box is needed only to put the same margin on all four sides of the content.
  window->Add(b, 0, BORDER_ALL, S(8));
  SetSizerAndFit(window);
  // The picture has a sizer of its own, so its link is placed in a separate step once the window
  // has been fitted.
  m_picture.Layout();
}

bool CAboutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    // Both the code and the sender are tested, because other controls can send NM_CLICK too. The
    // button then closes the window through WM_CLOSE, the same message the caption's close box
    // leads to.
    if (header.code == NM_CLICK && header.idFrom == static_cast<UINT_PTR>(kCloseButton)) {
      ::SendMessageW(GetHwnd(), WM_CLOSE, 0, 0);
      result = 0;
      // True marks the message as handled, so the base class does not see this click.
      return true;
    }
  }
  return CModalWindowImpl::OnMessage(message, wParam, lParam, result);
}

}  // namespace ostrel::app
