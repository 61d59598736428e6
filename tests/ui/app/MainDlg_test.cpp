/*
 * Checks the main window's fixed texts and its picture resources without opening the window. The
 * two text tests call static functions of CMainDlg with a state and a number, and compare the
 * result with a table of expected strings. The two picture tests load bitmaps from the program's
 * resources, with COM initialised around the loop, and check their sizes and a few pixels. No test
 * leaves data for another, so they can run in any order.
 */
#include "ui/app/MainDlg.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include "resources/ResourceIds.h"
#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/ResourcePicture.h"

namespace ostrel::app {
namespace {

TEST(CMainDlg, HeadingNamesTheProductUntilTheListIsThereThenCountsTheRows) {
  struct Case {
    SessionState state;
    int rows;
    const wchar_t* heading;
  };
  // The 5 rows given while Starting or Loading must not show up in the heading. After that the
  // count decides the wording: 1 takes the singular, while 0, 2 and 21 take the plural.
  const Case cases[] = {
      {SessionState::Starting, 5, L"Ostrel"},
      {SessionState::Loading, 5, L"Ostrel"},
      {SessionState::Ready, 1, L"1 Rebrandable Hyperlink Found"},
      {SessionState::Ready, 2, L"2 Rebrandable Hyperlinks Found"},
      {SessionState::Rebranding, 21, L"21 Rebrandable Hyperlinks Found"},
      {SessionState::Extracting, 0, L"0 Rebrandable Hyperlinks Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(CMainDlg::HeadingText(c.state, c.rows), c.heading);
  }
}

TEST(CMainDlg, HintLineFollowsTheHoveredControlAndTheState) {
  struct Case {
    int hovered;
    SessionState state;
    const wchar_t* hint;
  };
  // The preview button's hint turns into the cancel text while Loading or Rebranding, but the exit
  // button keeps its own hint during a load. The link and the check box for hiding duplicates must
  // give the same hint. A hovered id of 0, the list and the find-out-more link give an empty one.
  const Case cases[] = {
      {CMainDlg::kPreviewButton, SessionState::Ready, L"Preview the Unbranded PDF"},
      {CMainDlg::kPreviewButton, SessionState::Loading, L"Cancel operation"},
      {CMainDlg::kPreviewButton, SessionState::Rebranding, L"Cancel operation"},
      {CMainDlg::kResetButton, SessionState::Ready, L"Undo my Changes"},
      {CMainDlg::kExitButton, SessionState::Loading, L"Exit Ostrel"},
      {CMainDlg::kRebrandButton, SessionState::Ready, L"Rebrand Your PDF!"},
      {CMainDlg::kHideDuplicatesLink, SessionState::Ready, L"Hide duplicated hyperlinks"},
      {CMainDlg::kHideDuplicatesCheck, SessionState::Ready, L"Hide duplicated hyperlinks"},
      {CMainDlg::kFindOutMoreLink, SessionState::Ready, L""},
      {0, SessionState::Ready, L""},
      {CMainDlg::kList, SessionState::Ready, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hovered);
    EXPECT_EQ(CMainDlg::HintText(c.hovered, c.state), c.hint);
  }
}

// The layout and the progress bar's block arithmetic rely on these sizes.
TEST(CMainDlg, EveryPictureDecodesAtItsOwnSize) {
  struct Case {
    int id;
    int width;
    int height;
  };
  const Case cases[] = {
      {IDP_TOP_BAND_LEFT, 200, 95},  {IDP_TOP_BAND_PATTERN, 1, 95}, {IDP_ABOUT_PICTURE, 200, 51},
      {IDP_BUTTON_FACE, 134, 34},    {IDP_ICON_PREVIEW, 16, 16},    {IDP_ICON_RESET, 16, 16},
      {IDP_ICON_EXIT, 16, 16},       {IDP_ICON_REBRAND, 16, 16},    {IDP_ICON_CANCEL, 16, 16},
      {IDP_HEADER_LEFT, 525, 31},    {IDP_HEADER_PATTERN, 6, 31},   {IDP_HEADER_RIGHT, 10, 31},
      {IDP_STATE_UNCHANGED, 32, 16}, {IDP_STATE_EDITING, 32, 16},   {IDP_STATE_CHANGED, 32, 16},
      {IDP_KIND_LINK, 33, 16},       {IDP_KIND_TEXT, 33, 16},       {IDP_PROGRESS_BLOCK, 12, 12},
      {IDP_PROGRESS_TRACK, 148, 21}, {IDP_CHECK_OFF, 33, 13},       {IDP_CHECK_ON, 33, 13},
      {IDP_SORT_ASCENDING, 13, 8},   {IDP_SORT_DESCENDING, 13, 8},
  };
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ui::CBitmap picture(ui::LoadResourcePicture(L"JPEG", c.id));
    // Ends the test on a failed load, so the size is never asked of an empty bitmap.
    ASSERT_TRUE(picture);
    EXPECT_EQ(ui::GetBitmapSize(picture), (ui::wxSize{c.width, c.height}));
  }
  ::CoUninitialize();
}

// Pictures drawn with black as their transparent colour keep exact black outside the
// drawing (a lossy format would blur it) and use no black inside it.
TEST(CMainDlg, KeyedPicturesKeepTheirBlackCorners) {
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  for (int id : {IDP_BUTTON_FACE, IDP_SORT_ASCENDING, IDP_SORT_DESCENDING}) {
    SCOPED_TRACE(id);
    ui::CBitmap picture(ui::LoadResourcePicture(L"JPEG", id));
    ASSERT_TRUE(picture);
    const ui::wxSize size = ui::GetBitmapSize(picture);
    ui::CMemoryDC dc(nullptr);
    // GetPixel reads from a device context, so the picture has to be selected into one first.
    // Locals are destroyed in reverse order: the selection ends before the context and the bitmap
    // go.
    ui::CSelectObject select(dc, picture);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // Samples the middle column one row above the last: a 134 by 34 button face is read at (67,
    // 32), a 13 by 8 sort arrow at (6, 6).
    EXPECT_NE(::GetPixel(dc, size.width / 2, size.height - 2), RGB(0, 0, 0));
  }
  ::CoUninitialize();
}

}  // namespace
}  // namespace ostrel::app
