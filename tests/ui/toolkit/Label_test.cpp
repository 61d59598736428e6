/*
 * Compares a CLabel's best size and drawing with what GDI itself reports for the same font and
 * text. Sizes are checked directly and then through two nested sizers, where a new text has to
 * reach the best size of the outermost window. Drawing is checked by counting pixels of an exact
 * colour before and after the label is disabled.
 */
#include "ui/toolkit/Label.h"

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/layout/BoxSizer.h"

namespace ostrel::ui {
namespace {

class CLabelTest : public testing::WindowTest {
 protected:
  // The width comes from the text but the height from the font's tmHeight, so it is the same for
  // any text in one font.
  static wxSize Extent(HFONT font, const wchar_t* text) {
    CClientDC screen(nullptr);
    CSelectObject select(screen, font);
    SIZE size{};
    ::GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
  }
  HFONT guiFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
};

TEST_F(CLabelTest, BestSizeIsTheTextExtentAndAnEmptyTextIsOneLineHigh) {
  CLabel label;
  ASSERT_NE(label.Create({.parent = host, .text = L""}), nullptr);
  label.SetFont(guiFont);
  // The space is measured for its height alone; the expected width is 0.
  EXPECT_EQ(label.GetBestSize(), (wxSize{0, Extent(guiFont, L" ").height}));

  label.SetText(L"Rebrandable Hyperlinks");
  EXPECT_EQ(label.GetText(), L"Rebrandable Hyperlinks");
  EXPECT_EQ(label.GetBestSize(), Extent(guiFont, L"Rebrandable Hyperlinks"));

  // A negative height asks for 30-pixel characters, not 30-pixel lines, so the expected line
  // height is read back from the font.
  CFont big(::CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  label.SetFont(big);
  EXPECT_EQ(::SendMessageW(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big.Get()));
  EXPECT_EQ(label.GetBestSize(), Extent(big, L"Rebrandable Hyperlinks"));
}

TEST_F(CLabelTest, NewTextInvalidatesTheBestSizeOfEveryAncestor) {
  // host <- band <- label, each laid out by its own sizer.
  CPanel band;
  CLabel label;
  ASSERT_NE(band.Create({.parent = host}), nullptr);
  ASSERT_NE(label.Create({.parent = band, .text = L"Ostrel"}), nullptr);
  label.SetFont(guiFont);
  auto* bandBox = new wxBoxSizer(HORIZONTAL);
  bandBox->Add(&label, 0, BORDER_ALL, 4);
  band.SetSizer(bandBox);
  auto* hostBox = new wxBoxSizer(VERTICAL);
  hostBox->Add(&band);
  host.SetSizer(hostBox);
  // Asking once before the text changes gives every level the chance to hold on to an outdated
  // size.
  const wxSize before = host.GetBestSize();
  // 8 is the 4-pixel border at the left plus the one at the right.
  EXPECT_EQ(before.width, Extent(guiFont, L"Ostrel").width + 8);

  label.SetText(L"12 Rebrandable Hyperlinks Found");
  EXPECT_EQ(host.GetBestSize().width,
            Extent(guiFont, L"12 Rebrandable Hyperlinks Found").width + 8);
}

TEST_F(CLabelTest, DrawsInTheTextColourWhenEnabledAndTheDisabledColourOtherwise) {
  // Without antialiasing a text pixel has exactly the text colour, which the counts below rely on.
  CFont crisp(::CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            NONANTIALIASED_QUALITY, 0, L"Arial"));
  CLabel label;
  ASSERT_NE(label.Create({.parent = host, .text = L"Reset Values", .width = 120, .height = 24}),
            nullptr);
  label.SetFont(crisp);
  label.SetTextColor(RGB(0, 0, 0));
  label.SetDisabledColor(RGB(128, 128, 128));
  const RECT all{0, 0, 120, 24};

  const auto enabled = testing::Pixels::Render(label);
  EXPECT_GT(enabled.Count(all, RGB(0, 0, 0)), 20);
  EXPECT_EQ(enabled.Count(all, RGB(128, 128, 128)), 0);
  ::EnableWindow(label, FALSE);
  const auto disabled = testing::Pixels::Render(label);
  EXPECT_EQ(disabled.Count(all, RGB(0, 0, 0)), 0);
  EXPECT_EQ(disabled.Count(all, RGB(128, 128, 128)), enabled.Count(all, RGB(0, 0, 0)));
}

}  // namespace
}  // namespace ostrel::ui
