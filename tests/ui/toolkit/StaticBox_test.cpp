/*
 * Lays out a CStaticBox with a label inside it through nested sizers, then checks the arithmetic
 * and the screen. Box and label are both children of the host and overlap, so only the screen
 * shows whether one hides the other.
 */
#include "ui/toolkit/StaticBox.h"

#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/layout/StaticBoxSizer.h"

namespace ostrel::ui {
namespace {

using testing::Pixels;

class CStaticBoxTest : public testing::WindowTest {};

TEST_F(CStaticBoxTest, FramesItsItemsAndNeverHidesThem) {
  CFont crisp(::CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            NONANTIALIASED_QUALITY, 0, L"Arial"));
  CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  CStaticBox box;
  CLabel inside;  // created after the box, so first below it in the z-order
  ASSERT_NE(box.Create({.parent = host, .text = L"Group"}), nullptr);
  ASSERT_NE(inside.Create({.parent = host, .text = L"Inside"}), nullptr);
  box.SetBackgroundBrush(white);
  box.SetTextColor(RGB(0, 0, 255));
  inside.SetFont(crisp);
  inside.SetTextColor(RGB(200, 0, 0));
  auto* frame = new wxStaticBoxSizer(&box, VERTICAL);
  frame->Add(&inside, 0, BORDER_ALL, 4);
  auto* root = new wxBoxSizer(VERTICAL);
  root->Add(frame, 0, BORDER_ALL, 10);
  host.SetSizer(root);
  host.Layout();

  const int t = box.GetCharHeight();
  ASSERT_GT(t, 0);
  const wxSize text = inside.GetBestSize();
  // Around the label come its 4-pixel borders, t at the left, right and bottom, and 4 * t / 3 at
  // the top for the caption. With t = 15 the box is 38 wider and 43 taller than the text, and the
  // label starts at (29, 34).
  EXPECT_EQ(box.GetSize(), (wxSize{text.width + 8 + 2 * t, text.height + 8 + t + 4 * t / 3}));
  EXPECT_EQ(inside.GetPosition(), (wxPoint{10 + t + 4, 10 + 4 * t / 3 + 4}));

  const Pixels screen = Pixels::FromScreen(host);
  EXPECT_GT(screen.Count({10, 10, 200, 100}, RGB(200, 0, 0)), 20) << "the label shows";
  EXPECT_GT(screen.Count({10, 10, 200, 10 + t}, RGB(0, 0, 255)), 0) << "the caption colour";
}

}  // namespace
}  // namespace ostrel::ui
