/*
 * Checks the main dialog's texts, its pictures and icons, and its file helpers without ever
 * creating the dialog: each CMainDlg function here is called statically, with the state passed in.
 * The text tests run tables of cases through one function. The resource tests load each picture or
 * icon in its version for each DPI and look at the resulting size or pixels. No test depends on
 * another, so the two that need COM start and end it themselves.
 */
#include "ui/app/MainDlg.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>

#include "resources/ResourceIds.h"
#include "ui/app/AppMessages.h"
#include "ui/app/DpiPictures.h"
#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/IconBitmap.h"
#include "ui/toolkit/ResourcePicture.h"

namespace ostrel::app {
namespace {

TEST(CMainDlg, HeadingNamesTheProductUntilTheListIsThereThenCountsTheRows) {
  struct Case {
    SessionState state;
    int rows;
    const wchar_t* heading;
  };
  // Starting and Loading get 5 rows to show that the count is ignored in those states. Only 1
  // takes the singular, so 0 reads "0 Rebrandable Hyperlinks Found".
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
  // The state changes the hint of the preview button, which offers to cancel while loading or
  // rebranding; the exit button keeps its own hint during a load. The hide-duplicates link and its
  // check box must share one text.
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

// The layout and the progress bar's block arithmetic rely on these sizes, at every DPI: a
// picture's version for 120, 144 and 192 DPI is its 96-DPI size scaled as the window scales
// its measures.
TEST(CMainDlg, EveryPictureDecodesAtItsSizeForEachDpi) {
  struct Case {
    int id;
    int width;
    int height;
  };
  const Case cases[] = {
      {IDP_TOP_BAND_LEFT, 200, 95}, {IDP_TOP_BAND_PATTERN, 1, 95}, {IDP_ABOUT_PICTURE, 200, 51},
      {IDP_BUTTON_FACE, 134, 34},   {IDP_HEADER_LEFT, 525, 31},    {IDP_HEADER_PATTERN, 6, 31},
      {IDP_HEADER_RIGHT, 10, 31},   {IDP_PROGRESS_BLOCK, 12, 12},  {IDP_PROGRESS_TRACK, 148, 21},
      {IDP_CHECK_OFF, 33, 13},      {IDP_CHECK_ON, 33, 13},        {IDP_SORT_ASCENDING, 13, 8},
      {IDP_SORT_DESCENDING, 13, 8},
  };
  // S_FALSE, returned when the thread already has COM, passes too; either success has to be
  // balanced by CoUninitialize.
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  for (const Case& c : cases) {
    // The step picks both the DPI and the resource: a picture's versions lie kPictureDpiStep ids
    // apart, in the order of kPictureDpis.
    for (int step = 0; step < 4; ++step) {
      const int dpi = kPictureDpis[step];
      SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(dpi));
      ui::CBitmap picture(ui::LoadResourcePicture(L"JPEG", c.id + step * kPictureDpiStep));
      ASSERT_TRUE(picture);
      // MulDiv rounds to the nearest whole pixel: a height of 95 at 120 DPI is 118.75 and must
      // come out as 119, where plain integer division would give 118.
      EXPECT_EQ(ui::GetBitmapSize(picture),
                (ui::wxSize{MulDiv(c.width, dpi, 96), MulDiv(c.height, dpi, 96)}));
      // Between the versions, the next larger one is reduced to the size wanted.
      ui::CBitmap between(LoadPictureAtDpi(c.id, dpi - 12, false));
      // At 120 the size wanted is that for 108 DPI, so a height of 95 becomes 107 (106.875
      // rounded).
      EXPECT_EQ(ui::GetBitmapSize(between),
                (ui::wxSize{MulDiv(c.width, dpi - 12, 96), MulDiv(c.height, dpi - 12, 96)}));
    }
  }
  ::CoUninitialize();
}

// Every icon of the buttons and the list is there at each DPI's size, with an alpha channel:
// transparent at its corners, opaque in its middle.
TEST(CMainDlg, EveryIconHasItsSizeForEachDpiAndAnAlphaChannel) {
  const int icons[] = {IDI_PREVIEW,   IDI_RESET,           IDI_EXIT,          IDI_REBRAND,
                       IDI_CANCEL,    IDI_STATE_UNCHANGED, IDI_STATE_EDITING, IDI_STATE_CHANGED,
                       IDI_KIND_LINK, IDI_KIND_TEXT,       IDI_MARK_REFUSED,  IDI_MARK_WARNING,
                       IDI_MARK_NOTE};
  for (int id : icons) {
    for (int dpi : kPictureDpis) {
      SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(dpi));
      const int size = IconSizeAtDpi(dpi);
      ui::CIcon icon(ui::LoadIconOfSize(id, size));
      ASSERT_TRUE(icon);
      // The cell is twice as wide as the icon, which sits in its middle: at size 16 the cell is 32
      // by 16 and the icon fills columns 8 to 23.
      ui::CBitmap bitmap(ui::IconBitmap(icon, 2 * size, size, false));
      ASSERT_TRUE(bitmap);
      DIBSECTION section{};
      // GetObject fills a whole DIBSECTION only for a DIB section, so this also makes sure that
      // bmBits points at readable pixels.
      ASSERT_EQ(::GetObjectW(bitmap, sizeof section, &section), sizeof section);
      const auto* pixels = static_cast<const uint32_t*>(section.dsBm.bmBits);
      // Alpha is the top byte of a 32-bit pixel, and a row is 2 * size pixels without padding.
      const auto alpha = [&](int x, int y) { return pixels[y * 2 * size + x] >> 24; };
      EXPECT_EQ(alpha(0, 0), 0u) << "the cell's edge lets the ground through";
      EXPECT_EQ(alpha(size / 2 - 1, size / 2), 0u) << "left of the icon";
      // The highest alpha in the icon's square is enough, since an icon may have a hole at its
      // exact centre.
      uint32_t most = 0;
      for (int y = 0; y < size; ++y)
        for (int x = size / 2; x < size / 2 + size; ++x)
          most = std::max(most, alpha(x, y));
      EXPECT_EQ(most, 255u) << "the icon itself is opaque";
    }
  }
}

// The sort arrows are drawn with black as their transparent colour: black exactly outside
// the arrow, at every DPI (a lossy format or a blended reduction would blur it).
TEST(CMainDlg, SortArrowsKeepTheirBlackAtEveryDpi) {
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  for (int id : {IDP_SORT_ASCENDING, IDP_SORT_DESCENDING}) {
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE(std::to_string(id) + " version " + std::to_string(step));
      ui::CBitmap picture(ui::LoadResourcePicture(L"JPEG", id + step * kPictureDpiStep));
      ASSERT_TRUE(picture);
      const ui::wxSize size = ui::GetBitmapSize(picture);
      ui::CMemoryDC dc(nullptr);
      // Declared last and so destroyed first, before the DC and the bitmap: GDI does not delete a
      // bitmap still selected into a DC.
      ui::CSelectObject select(dc, picture);
      for (int x = 0; x < size.width; ++x) {
        const COLORREF top = ::GetPixel(dc, x, 0);
        const COLORREF bottom = ::GetPixel(dc, x, size.height - 1);
        // Only the two exact colours pass, so a single blended pixel on the arrow's edge fails the
        // test.
        EXPECT_TRUE(top == RGB(0, 0, 0) || top == kTextBlue) << x;
        EXPECT_TRUE(bottom == RGB(0, 0, 0) || bottom == kTextBlue) << x;
      }
      EXPECT_EQ(::GetPixel(dc, size.width / 2, size.height / 2), kTextBlue);
    }
  }
  ::CoUninitialize();
}

// The running test program serves as a file that surely exists.
TEST(CMainDlg, TellsTheProgramFileByItsIdentity) {
  wchar_t program[MAX_PATH] = L"";
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  const std::wstring path = program;
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  const auto u16 = [](const std::wstring& text) {
    // Copying unit by unit is enough, as wchar_t holds UTF-16 on Windows.
    return std::u16string(text.begin(), text.end());
  };
  // The added "\.\" makes the strings differ while the file stays the same, so comparing the texts
  // would fail here.
  EXPECT_TRUE(CMainDlg::IsSameFile(u16(path), u16(folder + L"\\.\\" + name)));
  // A path with no file behind it must give false, and so must the folder below, which exists but
  // is something else.
  EXPECT_FALSE(CMainDlg::IsSameFile(u16(path), u16(folder + L"\\absent-" + name)));
  EXPECT_FALSE(CMainDlg::IsSameFile(u16(path), u16(folder)));
}

TEST(CMainDlg, TheSavedFileIsSelectedInItsFolder) {
  // The name has a comma and a space on purpose: Explorer splits its arguments at commas, so the
  // path must stay inside quotes.
  EXPECT_EQ(CMainDlg::SelectInFolderArguments(u"C:\\Users\\me\\Guide, final.pdf"),
            L"/select,\"C:\\Users\\me\\Guide, final.pdf\"");
}

}  // namespace
}  // namespace ostrel::app
