/*
 * Checks where a page's glyphs land once its content stream has been run. Place parses the
 * content, lays it out into a fresh CPageLayout and writes each glyph as text with its position,
 * so that one list shows order, characters and coordinates together. Because the layout is new on
 * each call, no text state carries over from case to case.
 */
#include "pdf/hyperlinks/ContentInterpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/hyperlinks/ContentProgram.h"
#include "tests/support/StandardFontResources.h"

namespace pdf {
namespace {

// Every glyph as "c@x,y" (rounded to tenths), in Courier: 0.6 em a glyph.
std::vector<std::string> Place(const std::string& content,
                               ostrel::test::CStandardFontResources* forms = nullptr) {
  // Stands in when a caller passes no resources; tests that draw forms bring their own, with the
  // forms already added.
  ostrel::test::CStandardFontResources courier("Courier");
  ostrel::test::CStandardFontResources& resources = forms != nullptr ? *forms : courier;
  auto program = CContentProgram::Parse(std::vector<uint8_t>(content.begin(), content.end()));
  CPageLayout layout;
  LayOutPage(*program, nullptr, resources, layout);
  std::vector<std::string> out;
  for (const CPlacedGlyph& glyph : layout.glyphs) {
    char text[64];
    // Shows only the first character of a glyph's text, narrowed to one byte, so the cases keep to
    // ASCII. A glyph without text shows as "?".
    std::snprintf(text, sizeof text, "%c@%.1f,%.1f",
                  static_cast<char>(glyph.text.empty() ? '?' : glyph.text[0]), glyph.x, glyph.y);
    out.push_back(text);
  }
  return out;
}

using Glyphs = std::vector<std::string>;

TEST(LayOutPage, GlyphsStandWhereTheTextStateAndMatricesPutThem) {
  // At size 10 a glyph advances 6. In TJ, -400 adds 4, so b stands at 72 + 6 + 4 = 82, and 100
  // takes 1 away, so c stands at 82 + 6 - 1 = 87. With 1 Tc, 2 Tw and 50 Tz, a advances (6 + 1) /
  // 2 = 3.5 and the space (6 + 1 + 2) / 2 = 4.5, which puts b at 8.
  struct Case {
    const char* name;
    std::string content;
    Glyphs glyphs;
  } cases[] = {
      {"Td and advances", "BT /F 10 Tf 72 700 Td (ab) Tj ET", {"a@72.0,700.0", "b@78.0,700.0"}},
      {"TJ displacements",
       "BT /F 10 Tf 72 700 Td [(a) -400 (b) 100 (c)] TJ ET",
       {"a@72.0,700.0", "b@82.0,700.0", "c@87.0,700.0"}},
      {"character and word spacing, scaling",
       "BT /F 10 Tf 1 Tc 2 Tw 50 Tz 0 0 Td (a b) Tj ET",
       {"a@0.0,0.0", " @3.5,0.0", "b@8.0,0.0"}},
      {"TD sets the leading T* and ' use",
       "BT /F 10 Tf 72 700 Td 0 -12 TD (a) Tj T* (b) Tj (c) ' ET",
       {"a@72.0,688.0", "b@72.0,676.0", "c@72.0,664.0"}},
      {"\" sets the spacing first",
       "BT /F 10 Tf 12 TL 0 100 Td 3 1 (a b) \" ET",
       {"a@0.0,88.0", " @7.0,88.0", "b@17.0,88.0"}},
      {"Tm and the rise", "BT /F 10 Tf 2 Ts 2 0 0 2 100 100 Tm (a) Tj ET", {"a@100.0,104.0"}},
      {"cm, q and Q",
       "q 1 0 0 1 50 0 cm BT /F 10 Tf 0 0 Td (a) Tj ET Q BT /F 10 Tf 0 0 Td (b) Tj ET",
       {"a@50.0,0.0", "b@0.0,0.0"}},
      {"a Q without its q changes nothing", "Q Q BT /F 10 Tf 5 5 Td (a) Tj ET", {"a@5.0,5.0"}},
      {"the text matrix goes on after a show",
       "BT /F 10 Tf (a) Tj (b) Tj ET",
       {"a@0.0,0.0", "b@6.0,0.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Place(c.content), c.glyphs);
  }
}

TEST(LayOutPage, FormsAreDrawnWithTheirMatrixAndFollowedOnlySoDeep) {
  ostrel::test::CStandardFontResources forms("Courier");
  forms.AddForm("Fm1", "BT /F 10 Tf (x) Tj ET", {1, 0, 0, 1, 10, 20}, 30);
  forms.AddForm("Self", "BT /F 10 Tf (s) Tj ET /Self Do", {1, 0, 0, 1, 1, 1}, 31);
  // The form's offset of 10, 20 is doubled while the outer scale holds and plain again after Q.
  // /Image was not added as a form and places no glyph.
  EXPECT_EQ(Place("q 2 0 0 2 0 0 cm /Fm1 Do Q /Fm1 Do /Image Do", &forms),
            (Glyphs{"x@20.0,40.0", "x@10.0,20.0"}));
  // A form that draws itself is drawn once.
  EXPECT_EQ(Place("/Self Do", &forms), (Glyphs{"s@1.0,1.0"}));
}

}  // namespace
}  // namespace pdf
