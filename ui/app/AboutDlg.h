// CAboutDlg: the small modal window with the product picture, the edition and version
// texts, a link to the product web site and a Close button.
//
//   CAboutDlg about(affiliateAddress);
//   if (about.Create({.parent = mainWindow}) != nullptr) about.DoModal(mainWindow);
//
// Close, Enter (Close is the default control) and Escape close it. It cannot be resized.
#pragma once

#include <string>

#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/LinkButton.h"
#include "ui/toolkit/LinkLabel.h"
#include "ui/toolkit/ModalWindowImpl.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/StaticBitmap.h"

namespace ostrel::app {

class CAboutDlg : public ui::CModalWindowImpl {
 public:
  static constexpr int kCloseButton = 1;

  // affiliateAddress: the target of the picture and of the web-site link (copied).
  explicit CAboutDlg(std::wstring affiliateAddress);

 protected:
  ui::WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.AboutDlg"}; }
  DWORD GetDefaultStyle() const override;
  DWORD GetDefaultExStyle() const override;
  bool OnCreate(const CREATESTRUCTW& create) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void BuildLayout();

  std::wstring m_affiliateAddress;

  ui::CBrush m_whiteBrush;
  ui::CBrush m_greyBrush;
  ui::CFont m_guiFont;
  ui::CFont m_boldFont;
  ui::CFont m_underlinedFont;
  ui::CBitmap m_productPicture, m_buttonFace, m_exitIcon;
  ui::CIcon m_icon;
  int m_dpi = USER_DEFAULT_SCREEN_DPI;
  int S(int pixels) const { return MulDiv(pixels, m_dpi, USER_DEFAULT_SCREEN_DPI); }

  ui::CStaticBitmap m_picture;
  ui::CLinkLabel m_findOutMore;
  ui::CLabel m_edition;
  ui::CLabel m_version;
  ui::CLabel m_title;
  ui::CPanel m_separators[2];
  ui::CLinkLabel m_website;
  ui::CLinkButton m_close;
};

}  // namespace ostrel::app
