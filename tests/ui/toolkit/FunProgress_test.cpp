#include "ui/toolkit/FunProgress.h"

#include <string>

#include "tests/ui/toolkit/ToolkitTestSupport.h"

namespace ostrel::ui {
namespace {

using testing::MakeBitmap;
using testing::Pixels;

constexpr COLORREF kTrack = RGB(200, 200, 200);
constexpr COLORREF kBlock = RGB(0, 0, 255);

// The main window's bar: track 148 x 21, block 12 x 12, margin 5, top 5, gap 2.
class CFunProgressTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    track.Reset(MakeBitmap(148, 21, kTrack));
    block.Reset(MakeBitmap(12, 12, kBlock));
    ASSERT_NE(bar.Create({.parent = host, .x = 10, .y = 10, .width = 148, .height = 21}), nullptr);
    bar.SetPictures(track, block);
    bar.SetBlockLayout(5, 5, 2);
  }

  // Where the percentage's white ground lies (the bar draws with the context's own font).
  static RECT Ground(const wchar_t* text) {
    CMemoryDC dc(nullptr);
    return CFunProgress::TextGround(dc, text, {0, 0, 148, 21});
  }

  // Blocks drawn, told from the pixels, in the slots the percentage's ground leaves in view:
  // a slot is either filled (most of its pixels are the block colour) or empty (none are).
  // Returns the filled ones and the number of slots in view before `upTo`.
  static std::pair<int, int> CountBlocks(const Pixels& pixels, const wchar_t* text, int upTo) {
    const RECT ground = Ground(text);
    int blocks = 0, inView = 0;
    for (int slot = 0; slot < 10; ++slot) {
      const int x = 5 + slot * 14;
      if (x + 12 > ground.left && x < ground.right) continue;
      const int blue = pixels.Count({x, 5, x + 12, 17}, kBlock);
      EXPECT_TRUE(blue == 0 || blue > 40) << "slot " << slot << ": " << blue;
      blocks += blue > 40;
      inView += slot < upTo;
    }
    return {blocks, inView};
  }

  // What the bar must look like: the track, the blocks, and the centred percentage in black
  // on its white ground.
  static Pixels Expected(const wchar_t* text, HBITMAP trackPicture, HBITMAP blockPicture = nullptr,
                         int blocks = 0) {
    return Pixels::Draw(148, 21, [&](HDC dc) {
      BlitBitmap(dc, trackPicture, 0, 0);
      for (int i = 0; i < blocks; ++i)
        BlitBitmap(dc, blockPicture, 5 + 14 * i, 5);
      RECT rect{0, 0, 148, 21};
      const RECT ground = CFunProgress::TextGround(dc, text, rect);
      ::FillRect(dc, &ground, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
  }

  CBitmap track, block;
  CFunProgress bar;
};

TEST_F(CFunProgressTest, BlocksFollowThePositionInTenPercentSteps) {
  const struct {
    int position;
    int blocks;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {45, 4}, {100, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    bar.SetPosition(c.position, false);
    EXPECT_EQ(bar.GetBlockCount(148), c.blocks);
    const Pixels pixels = Pixels::Render(bar);
    const std::wstring text = std::to_wstring(c.position) + L"%";
    const auto [shown, inView] = CountBlocks(pixels, text.c_str(), c.blocks);
    EXPECT_EQ(shown, inView);
    EXPECT_EQ(pixels, Expected(text.c_str(), track, block, c.blocks));
  }
  // Over a full bar the percentage still stands on white, not on the blocks.
  bar.SetPosition(100, false);
  const Pixels full = Pixels::Render(bar);
  const RECT ground = Ground(L"100%");
  EXPECT_EQ(full.Count(ground, kBlock), 0);
  EXPECT_GT(full.Count(ground, RGB(255, 255, 255)), 0);
  EXPECT_GT(full.Count(ground, RGB(0, 0, 0)), 0) << "black text on it";
}

TEST_F(CFunProgressTest, WritesThePercentageAcrossTheTrack) {
  bar.SetPosition(0, false);
  EXPECT_EQ(Pixels::Render(bar), Expected(L"0%", track));
  bar.SetPictures(track, nullptr);
  bar.SetPosition(40, false);
  EXPECT_EQ(Pixels::Render(bar), Expected(L"40%", track)) << "no block picture: no blocks";
}

TEST_F(CFunProgressTest, BestSizeIsTheTrackAndPositionsStayInRange) {
  EXPECT_EQ(bar.GetBestSize(), (wxSize{148, 21}));
  bar.SetPictures(nullptr, block);
  EXPECT_EQ(bar.GetBestSize(), (wxSize{0, 0}));
  bar.SetPosition(250, false);
  EXPECT_EQ(bar.GetPercent(), 100);
  bar.SetPosition(-3, false);
  EXPECT_EQ(bar.GetPercent(), 0);
}

}  // namespace
}  // namespace ostrel::ui
